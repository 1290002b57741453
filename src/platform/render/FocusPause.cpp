#include "platform/render/FocusPause.h"

#include "platform/core/Runtime.h"

namespace qv {

bool FocusPause::focus_lost(Runtime& rt) {
  if (paused_) return false;
  paused_ = true;
  saved_ = rt.time_scale();
  rt.set_time_scale(0.0f);
  return true;
}

bool FocusPause::focus_gained(Runtime& rt) {
  if (!paused_) return false;
  paused_ = false;
  // A scale other than 0 was set by the game while we held time: it wins.
  if (rt.time_scale() == 0.0f) rt.set_time_scale(saved_);
  return true;
}

}  // namespace qv
