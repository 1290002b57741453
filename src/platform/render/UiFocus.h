#pragma once
// Keys and pads in the user interface. The buttons a pointer could press right now (shown,
// interactable, nothing covering their middle: a modal panel's veil hides what lies under it)
// are the focus's stops, in screen order (rows from the top, each from the left). The focus
// starts on the main action (PushButton::focus_priority) whenever the screen changes, comes back
// to the button it left when a panel over it closes, and moves:
//   arrow keys, d-pad, left stick: to the nearest stop in that direction
//   Tab / Shift+Tab:               to the next / previous stop in screen order, round the end
//   Enter, Space, pad "a":         presses the focused button
// The ring is drawn only while the player uses the keys or a pad; the first key that is not a
// press only brings the ring back. A button's shortcuts press it from anywhere on its screen.
// While the game world claims the controls (InputState::claim_for_world, the aim in a level)
// only shortcuts act.
//
// Runs in the late phase after UiInputSystem, so a button pressed by the pointer and by a key
// in the same frame is pressed by the pointer alone.

#include <vector>

#include "platform/core/Controls.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Refs.h"
#include "platform/render/UiLayout.h"

namespace qv {

class PushButton;

enum class FocusMove { up, down, left, right };

class UiFocusSystem final : public EngineSystem {
 public:
  // Key and stick repeats while a direction is held, in unscaled seconds (a paused game still
  // navigates its pause window).
  static constexpr double kRepeatDelay = 0.4;
  static constexpr double kRepeatEvery = 0.15;
  static constexpr float kStickPush = 0.5f;

  // The stops of the screen as it is, in screen order.
  static std::vector<PushButton*> stops(const Runtime& rt);
  // Where a direction takes the focus from that stop; null when no stop lies that way.
  static PushButton* neighbour(const Runtime& rt, const PushButton* from, FocusMove move);
  PushButton* focused() const { return focused_.get(); }

  void late_frame(Runtime& rt) override;
  void scene_loaded(Runtime&, const nlohmann::json&) override;
  void report(const Runtime& rt, nlohmann::json& out) const override;

 private:
  enum class Dir { none, up, down, left, right };
  Dir direction(const Runtime& rt);
  void show(PushButton* b, bool ring);
  PushButton* choose_start(const std::vector<PushButton*>& stops);

  Ref<PushButton> focused_;
  std::vector<Ref<PushButton>> left_behind_;  // focused buttons a panel covered, oldest first
  std::vector<const PushButton*> last_stops_;  // compared by address only, never followed
  InputDevice device_ = InputDevice::pointer;  // the last device seen in the previous frame
  Dir held_dir_ = Dir::none;
  double held_for_ = 0.0, next_repeat_ = 0.0;
};

}  // namespace qv
