#pragma once
// The auto-shoot selector, on the scene object "AutoShoot": it keeps the list of the scene's
// enemies and the index of the one the player picked by touching it. The hero aims at that
// enemy while auto-shoot is on, and a missile takes it as its target in its first frame.
//
// Selection happens on every press, whatever kind of shot is loaded; the shot itself comes with
// the release (the aim input). 0.3 s after each release the selection falls back to index 0.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "shooting/AutoShootSelection.h"

namespace qv::game {

class AutoShootScript : public AutoShootSelection {
 public:
  static constexpr double kResetSeconds = 0.3;
  static constexpr const char* kResetTask = "ResetSelection";

  // Every active object tagged "Alien", in scene order, as of this frame's step.
  std::vector<ObjectRef> array;
  int NumberOFObject = 0;

  static void describe(TypeBuilder<AutoShootScript>& t) { t.field("NumberOFObject", &AutoShootScript::NumberOFObject); }

  const std::vector<ObjectRef>& Array() const { return array; }
  const std::vector<ObjectRef>& enemy_list() const override { return array; }
  int selected_index() const override { return NumberOFObject; }

  // The selection step: an enemy (tagged "Alien") becomes the selection by its index in
  // `array`, or index 0 when it is not in the list; anything else changes nothing.
  void select(SceneObject& touched);

  // Every frame: refreshes `array`; a press selects the enemy under the finger; a release
  // starts the reset. Reads physics (a point query) and starts a task; moves nothing.
  void on_frame() override;

 private:
  // Under the finger, the first collider whose object (or body's object) is an enemy; when
  // none is, the first collider there. Null over empty ground.
  SceneObject* touched_at(Vec2 world) const;
  Task reset_selection();
};

}  // namespace qv::game
