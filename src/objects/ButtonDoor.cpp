/*
 * Handles a button press and the door movement that follows it. ClickButton does the immediate
 * work and sets doorOpen_, which is never cleared here; from then on on_frame moves the door a
 * little each frame. The same flag separates the first press from later ones. Missing references
 * are logged and cost only the part that needs them.
 */
#include "objects/ButtonDoor.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxShape.h"
#include "sound/AudioManger.h"
#include "sound/MusicRule.h"

namespace qv::game {

void ButtonDoor::describe(TypeBuilder<ButtonDoor>& t) {
  t.field("ImgSource", &ButtonDoor::ImgSource)
      .field("audio", &ButtonDoor::audio)
      .field("sound", &ButtonDoor::sound)
      .field("Img", &ButtonDoor::Img)
      .field("door", &ButtonDoor::door)
      .field("Light", &ButtonDoor::Light_)
      .field("doorEndPosition", &ButtonDoor::doorEndPosition)
      .field("doorcurrentPosition", &ButtonDoor::doorcurrentPosition)
      .field("moveSpeed", &ButtonDoor::moveSpeed)
      .field("TutorialTargetEvent", &ButtonDoor::TutorialTargetEvent)
      .field("pressDepth", &ButtonDoor::pressDepth)
      .method("ClickButton", &ButtonDoor::ClickButton);
}

void ButtonDoor::ClickButton() {
  if (SceneObject* light = Light_.get()) runtime().remove(*light);
  TutorialTargetEvent.invoke();
  const std::string where = "ButtonDoor on " + object().path() + ": ";
  if (Img.size() < 2 || Img[1].empty())
    log_once(where + "Img has no pressed picture at entry 1; the picture stays as it is");
  else if (SpriteVisual* picture = ImgSource.get())
    picture->sprite = Img[1];
  else
    log_once(where + "ImgSource is not set; the pressed picture cannot be shown");
  // The click sounds for the press that opens the door, and only when the player's sound is on:
  // a box bouncing on a pressed button, or a second arrow, presses nothing new.
  if (Speaker* s = audio.get()) {
    if (!doorOpen_ && sound_on(runtime())) s->play_once(sound);
  } else {
    log_once(where + "audio is not set; the button clicks silently");
  }
  if (!doorOpen_) sink_plate(where);
  // Set last, because the click and the sinking above both test it to recognise the first press.
  doorOpen_ = true;
}

void ButtonDoor::sink_plate(const std::string& where) {
  if (pressDepth == 0.0f) return;
  BoxShape* plate = object().get_component<BoxShape>();
  if (!plate) {
    log_once(where + "pressDepth is set but the button has no BoxShape; nothing sinks");
    return;
  }
  BoxSize size = plate->size();
  // The plate keeps at least the thinnest size a box collider may have.
  if (!(pressDepth > 0.0f) || !(pressDepth <= size.height - 0.01f)) {
    // The tests are negated so that a NaN depth, which fails every comparison, ends up here too,
    // along with negative and too large values.
    log_once(where + "pressDepth " + std::to_string(pressDepth) + " is not between 0 and the plate's height less 0.01 (" +
             std::to_string(size.height - 0.01f) + "); the plate stays as it is");
    return;
  }
  size.height -= pressDepth;
  // A box shrinks about its centre, so moving the centre down by half the depth keeps the bottom
  // edge in place. With height 1, offset 0 and depth 0.2, the height becomes 0.8 and the centre
  // -0.1: the bottom stays at -0.5 and the top drops from 0.5 to 0.3. The rotation makes "down"
  // follow a tilted plate.
  plate->set_offset(plate->offset() - rotate(Vec2{0.0f, pressDepth / 2.0f}, plate->angle()));
  plate->set_size(size);
}

void ButtonDoor::on_frame() {
  if (!doorOpen_) return;
  SceneObject* d = door.get();
  SceneObject* end = doorEndPosition.get();
  SceneObject* goal = doorcurrentPosition.get();
  // All three are required, even though one marker only ends the movement and the other only
  // directs it.
  if (!d || !end || !goal) {
    log_once("ButtonDoor on " + object().path() + ": door, doorEndPosition or doorcurrentPosition is not set; no door moves");
    return;
  }
  if (same_position(d->position(), end->position())) return;
  // Scaled by the frame's duration so the speed does not depend on frame rate: at moveSpeed 2, a
  // frame of 0.02 s allows 0.04 units.
  const float step = moveSpeed * static_cast<float>(runtime().delta_time());
  d->set_position(move_towards(d->position(), goal->position(), step));
}

}  // namespace qv::game
