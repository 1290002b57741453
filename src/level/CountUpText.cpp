/*
 * Moves a label's number from the one shown to a target, a little each frame, until the time is up
 * and the exact target is written.
 */
#include "level/CountUpText.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/render/MotionSystem.h"

namespace qv::game {

void CountUpText::show(int32_t value) {
  shown_ = value;
  if (auto* label = object().get_component<TextLabel>()) label->text = prefix_ + std::to_string(value);
}

void CountUpText::count_to(const std::string& prefix, int32_t target) {
  prefix_ = prefix;
  from_ = shown_;
  target_ = target;
  elapsed_ = 0.0;
  counting_ = true;
  // Puts the new prefix on the label at once, so it is there during the delay.
  show(from_);
  const auto* motion = runtime().system<MotionSystem>();
  if (motion && motion->reduced_motion(runtime())) {
    counting_ = false;
    show(target_);
  }
}

void CountUpText::on_frame() {
  if (!counting_) return;
  elapsed_ += runtime().unscaled_delta_time();
  const double length = std::isfinite(duration) && duration > 0.0f ? duration : 0.0;
  const double start = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0;
  // With delay 0.5 and duration 1, 1 s elapsed gives u = 0.5, eased to 0.75: a count from 0 to 40
  // shows 30.
  const double u = length > 0.0 ? std::clamp((elapsed_ - start) / length, 0.0, 1.0) : (elapsed_ >= start ? 1.0 : 0.0);
  const double eased = 1.0 - (1.0 - u) * (1.0 - u);
  if (u >= 1.0) {
    counting_ = false;
    show(target_);
    return;
  }
  show(static_cast<int32_t>(std::lround(from_ + (static_cast<double>(target_) - from_) * eased)));
}

}  // namespace qv::game
