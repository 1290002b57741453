#pragma once
// Puts a screen-space element of the tutorial (a pointing hand, a ring) over a world object: when
// the element's scene starts, or when it is first shown if it starts hidden inside a panel, the
// target's world position is projected with the main camera and the element's pivot is moved
// there. It is placed once and does not follow the target afterwards.
//
// An element outside any UiLayer is a world object itself and is simply moved onto the target.

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class Tutorialtargetposition : public Component {
 public:
  static void describe(TypeBuilder<Tutorialtargetposition>& t);

  void on_scene_start() override;

  ObjectRef target() const { return target_; }

 private:
  // Moves the element's pivot to this point of the screen. False when the element is not laid
  // out (no live layer above it).
  bool place_on_screen(Vec2 screen);

  ObjectRef target_;
};

}  // namespace qv::game
