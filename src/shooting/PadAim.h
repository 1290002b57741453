#pragma once
// Aiming and shooting with the keyboard or a gamepad, through the same pointer the mouse and
// fingers drive, so the aim input's taps, long presses, tutorial steps and the hero's aim
// region work for every device alike. While the player uses keys or a pad in a level that is
// being played, the pointer sits on an aim point along the shot's direction from the bow:
//   left stick        points the shot that way (within the directions the hero can reach)
//   d-pad, arrow keys turn it step by step, toward the pressed direction (Shift: fine steps)
//   either of those   starts holding the aim, as a long press does; the aim line shows
//   a, right trigger, Space, Enter
//                     shoot a held aim; without one, a quick press is a tap-shot and a long
//                     one aims until let go, like the mouse button
// The aim point is kept where the hero's aim region takes it unchanged and off the HUD, so the
// arrow leaves along the direction shown. The level is "being played" while no window, pause
// or confirmation covers it; then the keys and pad belong to the aim (InputState's claim) and
// not to the menus' focus.

#include <optional>

#include "platform/core/Controls.h"
#include "platform/core/Vec2.h"

namespace qv {
class Runtime;
class Camera;
}  // namespace qv

namespace qv::game {

class HeroTargetController;

class PadAim {
 public:
  static constexpr float kStickDeadZone = 0.3f;
  static constexpr float kStepDegrees = 1.0f, kFineStepDegrees = 0.2f;  // one press of a direction
  static constexpr float kTurnDegreesPerSecond = 45.0f, kFineTurnDegreesPerSecond = 8.0f;
  static constexpr double kTurnAfter = 0.25;  // a direction held this long turns continuously
  static constexpr float kTriggerDown = 0.5f, kTriggerUp = 0.4f;

  // Before the aim input reads the pointer, every frame.
  void update(Runtime& rt);
  // The aim input's scene ends: a held aim lets go without a shot reaching the next scene.
  void let_go(Runtime& rt);
  // The current shot direction in degrees, once keys or a pad have aimed.
  std::optional<float> angle() const { return angle_; }

 private:
  bool level_in_play(Runtime& rt, const HeroTargetController& hero, const Camera& cam) const;
  // The aim point for a shot at `degrees` from `bow`, or none when the hero cannot aim that way.
  std::optional<Vec2> aim_point(Runtime& rt, const HeroTargetController& hero, const Camera& cam, Vec2 bow, float degrees) const;
  float turn(const Runtime& rt, float degrees, Vec2 toward);
  bool shoot_went_down(const Runtime& rt) const;
  bool shoot_went_up(const Runtime& rt) const;

  std::optional<float> angle_;
  bool holding_ = false;        // this holds the pointer down
  bool held_by_button_ = false;  // ... because a shoot button is held (its release shoots)
  bool trigger_held_ = false, trigger_down_ = false, trigger_up_ = false;  // the right trigger as a button
  double turning_for_ = 0.0;
};

}  // namespace qv::game
