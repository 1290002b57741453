#pragma once
// Shakes the level map for a moment: explosions call TriggerShake on the ShakeBehavior of the
// object named "Map". While at rest it holds the shaken object at its rest position.
//
// In our levels "Map" carries the main camera, so a shake moves the view and never the bodies
// of the level.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class ShakeBehavior : public Component {
 public:
  // What TriggerShake sets the remaining shake to; with dampingSpeed 2 it lasts 0.125 s.
  static constexpr float kShakeStart = 0.25f;

  static void describe(TypeBuilder<ShakeBehavior>& t);

  // Starts a shake, or restarts one under way from the beginning (shakes do not add up). May be
  // called from any hook; the next frame step moves the object. Nothing shakes while the
  // player's "REDUCED_MOTION" is "ON".
  void TriggerShake();

  // When created: without a designer-set Tranform_, the object named "Map" is shaken; without
  // that either, the behaviour says so once and never moves anything.
  void on_create() override;
  // When enabled: the shaken object's local position is its rest position from now on.
  void on_enable() override;
  // Every frame: a random offset within shakeMagnitude while the shake lasts, the rest position
  // otherwise. Only moves the shaken object's transform.
  void on_frame() override;

  float shake_duration() const { return shakeDuration_; }
  SceneObject* shaken() const { return Tranform_.get(); }

 private:
  ObjectRef Tranform_;
  float shakeDuration_ = 0.0f;
  float shakeMagnitude_ = 0.2f;
  float dampingSpeed_ = 2.0f;
  // The rest position, local to the shaken object's parent. Our world is flat: the depth part
  // of the random offset has nothing to move and is dropped.
  Vec2 initialPosition_;
};

}  // namespace qv::game
