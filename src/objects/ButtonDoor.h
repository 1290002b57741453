#pragma once
// A door button: struck by an arrow or a box, it loses its light, shows its pressed picture,
// clicks and slides its door open. Every strike raises the tutorial event again, only the first
// clicks; the door goes on toward the same marker and comes to rest there.
//
// The button's object carries the tag "button" and a solid collider, so arrows and boxes touch
// it; they call ClickButton from their contact handlers and then have the level judged.

#include <string>
#include <vector>

#include "platform/audio/Speaker.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/SpriteVisual.h"

namespace qv::game {

class ButtonDoor : public Component {
 public:
  Ref<SpriteVisual> ImgSource;
  Ref<Speaker> audio;
  ClipRef sound;
  // Entry 1 is the pressed picture.
  std::vector<SpriteRef> Img;
  ObjectRef door;
  // The door stops moving once it stands here.
  ObjectRef doorEndPosition;
  // The door moves toward this marker.
  ObjectRef doorcurrentPosition;
  float moveSpeed = 0.0f;
  Event TutorialTargetEvent;
  // How far the plate goes down at the first press, in the button's own units: its BoxShape
  // gives up that much height on its face side (+y), so that a crate resting on it settles onto
  // the pressed picture instead of hanging over it. 0 leaves the plate as it is.
  float pressDepth = 0.0f;

  static void describe(TypeBuilder<ButtonDoor>& t);

  // Presses the button: removes the light (once it is gone, nothing), raises the tutorial
  // event, shows the pressed picture, clicks (the first press only, while the player's sound is
  // on), sinks the plate by pressDepth (the first press only) and opens the door. Safe in
  // contact handlers: the light's removal waits for the frame's end and the plate takes its new
  // shape at the next physics step (what touches it meets it again there).
  void ClickButton();

  // Every frame while open: slides the door toward doorcurrentPosition by at most
  // moveSpeed × the frame's duration, unless it already stands at doorEndPosition. Only moves
  // the door's transform.
  void on_frame() override;

  bool doorOpen() const { return doorOpen_; }

 private:
  void sink_plate(const std::string& where);

  ObjectRef Light_;
  bool doorOpen_ = false;
};

}  // namespace qv::game
