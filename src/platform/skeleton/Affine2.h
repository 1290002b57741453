#pragma once
// A 2D affine map: x' = a·x + b·y + tx, y' = c·x + d·y + ty. Bones, sprites and the skeleton's
// placement in the scene are all expressed with it, so shears and mirrors compose exactly.

#include <cmath>
#include <optional>

#include "platform/core/Vec2.h"

namespace qv {

struct Affine2 {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float tx = 0.0f, ty = 0.0f;

  static Affine2 scaling(Vec2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }

  // Translation · rotation (degrees, counter-clockwise) · scale: a bone's or a sprite's frame.
  static Affine2 place(Vec2 position, float degrees, Vec2 scale) {
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, -sn * scale.y, sn * scale.x, cs * scale.y, position.x, position.y};
  }

  // (this * o)(p) == this(o(p)): `o` is the inner, child frame.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
  }

  Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Vec2 apply_vector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }

  Vec2 origin() const { return {tx, ty}; }
  Vec2 x_axis() const { return {a, c}; }
  Vec2 y_axis() const { return {b, d}; }
  float determinant() const { return a * d - b * c; }
  // Direction of the frame's x axis, in degrees.
  float rotation() const { return std::atan2(c, a) * kRadToDeg; }

  // Empty when the map squashes the plane onto a line (a zero scale), so callers must decide
  // what a point means then instead of dividing by zero.
  std::optional<Affine2> inverse() const {
    const float det = determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine2{ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
  }
};

}  // namespace qv
