#include "platform/core/Vec2.h"

#include <cmath>

namespace qv {

float Vec2::length() const { return std::sqrt(sqr_length()); }

Vec2 Vec2::normalized() const {
  const float len = length();
  return len > 0.00001f ? Vec2{x / len, y / len} : Vec2{};
}

float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

Vec2 move_towards(Vec2 from, Vec2 to, float max_step) {
  const Vec2 d = to - from;
  const float sq = d.sqr_length();
  if (sq == 0.0f || (max_step >= 0.0f && sq <= max_step * max_step)) return to;
  const float len = std::sqrt(sq);
  return from + d / len * max_step;
}

Vec2 rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace qv
