#include "platform/render/UiLayer.h"

#include <algorithm>
#include <cmath>

namespace qv {

float UiLayer::scale_for(Vec2 screen) const {
  // Degenerate content (a zero reference size) falls back to one unit per pixel rather than
  // dividing by zero.
  if (!(reference_size.x > 0.0f) || !(reference_size.y > 0.0f) || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
  // Blending in log space keeps the scale between the two ratios for any match.
  const float lw = std::log(screen.x / reference_size.x);
  const float lh = std::log(screen.y / reference_size.y);
  float s = std::exp(lw + (lh - lw) * m);
  if (safe_area) s = std::min({s, screen.x / reference_size.x, screen.y / reference_size.y});
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

}  // namespace qv
