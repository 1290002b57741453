#pragma once
// The auto-shoot missile: it takes the selected enemy as its target in its first frame, flies
// along its own up axis at constant speed, turns toward the target every physics step and kills
// it when it reaches it, passing through every other enemy.
//
// Every flight ends with a check of the level, so the bow is always handed back:
//  - the kill (the usual end);
//  - no target in the first frame (no "AutoShoot", nothing at the selected index): the missile
//    ends at once;
//  - the target removed (or hidden) before the missile arrives: the missile never steers
//    toward it again, flies straight on and ends kLostTargetSeconds later;
//  - kMaxFlightSeconds after launch, whatever happened: a target that lies inside the
//    missile's smallest turning circle would otherwise be circled for ever.
// Each end resets the selection on "AutoShoot" to 0.

#include <string>

#include "platform/audio/Speaker.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsBody.h"

namespace qv::game {

class HomingMissile : public Component {
 public:
  static constexpr double kLostTargetSeconds = 1.5;
  static constexpr double kMaxFlightSeconds = 10.0;
  static constexpr const char* kLostTargetTask = "LostTarget";
  static constexpr const char* kFlightTask = "FlightLimit";

  Ref<Speaker> audio;
  ObjectRef target;
  float speed = 5.0f;
  float rotateSpeed = 200.0f;
  TemplateRef Ricoche;
  Ref<PhysicsBody> rb;

  static void describe(TypeBuilder<HomingMissile>& t);

  // The steering law: the angular velocity, in degrees per second counter-clockwise, for a
  // missile at `position` flying along `up` toward `goal`. 0 dead ahead and dead behind,
  // ±rotateSpeed at a right angle.
  float steering(Vec2 position, Vec2 up, Vec2 goal) const;

  // When the copy is made: the launch sound, if "SOUND" reads "ON".
  void on_create() override;
  // Before the first physics step: takes the body and the target, starts the flight limit.
  void on_scene_start() override;
  // Every physics step, before the world steps: sets the turn and the velocity.
  void on_physics_step() override;
  // After a physics step: reaching the target kills it and ends the flight. May copy the hit
  // effect, remove the missile and judge the level.
  void on_trigger_begin(SceneObject& other) override;

  bool target_lost() const { return lost_; }

 private:
  // The level's check, the selection back to 0, and the removal; once per missile.
  void end_flight();
  Task end_after(double seconds);
  bool had_target_ = false;
  bool lost_ = false;
};

}  // namespace qv::game
