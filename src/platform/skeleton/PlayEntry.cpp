/*
 * Works out where one entry stands in its animation and in its blend, from the clocks
 * AnimationState advances, and checks the settings callers change.
 */
#include "platform/skeleton/PlayEntry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

const std::string& PlayEntry::animation_name() const {
  static const std::string none;
  return animation_ ? animation_->name() : none;
}

bool PlayEntry::set_time_scale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) return false;
  time_scale_ = scale;
  return true;
}

bool PlayEntry::set_mix_duration(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) return false;
  mix_duration_ = seconds;
  return true;
}

bool PlayEntry::set_sprite_switch_at(float fraction) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return false;
  sprite_switch_at_ = fraction;
  return true;
}

float PlayEntry::animation_time() const {
  if (!animation_) return 0.0f;
  const double d = animation_->duration();
  // With duration 2 and time 5, a looping entry gives 1 and a non-looping one is held at 2.
  if (loop_) return d > 0.0 ? static_cast<float>(std::fmod(time_, d)) : 0.0f;
  return static_cast<float>(std::min(time_, d));
}

float PlayEntry::mix_progress() const {
  if (mix_duration_ <= 0.0f) return 1.0f;
  return static_cast<float>(std::min(1.0, elapsed_ / mix_duration_));
}

double PlayEntry::pass_seconds() const {
  if (!animation_) return mix_duration_;
  // A paused entry does not reach its end, so a follower with delay ≤ 0 waits until the scale is
  // raised.
  if (time_scale_ <= 0.0f) return std::numeric_limits<double>::infinity();
  return animation_->duration() / static_cast<double>(time_scale_);
}

}  // namespace qv
