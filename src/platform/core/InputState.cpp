/*
 * Clears the one-frame part of the input state, leaving what is held, and takes in pad readings.
 */
#include "platform/core/InputState.h"

#include <algorithm>
#include <cmath>

namespace qv {

void InputState::begin_frame() {
  pointer_down_ = pointer_up_ = back_pressed_ = world_claim_ = false;
  for (auto& c : keys_) c.down = c.up = false;
  for (auto& c : pad_) c.down = c.up = false;
  // Dropped only now, so the frame that saw the release could still read the ended touch.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled; }),
                 touches_.end());
  for (auto& t : touches_) t.phase = TouchPhase::stationary;
}

void InputState::pad_axis(PadAxis a, float value) {
  // NaN or infinity becomes 0 and 1.7 becomes 1; the observer is told this kept value, not the raw
  // one.
  const float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  tell(InputCall::control_call(InputCall::Kind::pad_axis, static_cast<int>(a), false, v));
  axes_[static_cast<size_t>(a)] = v;
  if (std::fabs(v) > kPadAxisActive) last_device_ = InputDevice::gamepad;
}

void InputState::set_pads_connected(int n) {
  pads_connected_ = std::max(n, 0);
  tell(InputCall::control_call(InputCall::Kind::pads, 0, false, static_cast<float>(pads_connected_)));
}

}  // namespace qv
