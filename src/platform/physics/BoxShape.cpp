#include "platform/physics/BoxShape.h"

#include <cmath>

#include "platform/physics/PhysicsCodecs.h"

namespace qv {

void BoxShape::describe(TypeBuilder<BoxShape>& t) {
  describe_common(t);
  t.field("size", &BoxShape::size_).field("angle", &BoxShape::angle_);
}

void BoxShape::set_size(BoxSize size) {
  auto fits = [](float v) { return v >= shape_check::kMinExtent && v <= shape_check::kMaxCoordinate; };
  if (!accept(fits(size.width) && fits(size.height), "a box size outside 0.01 to 100000")) return;
  size_ = size;
  reshape();
}

void BoxShape::set_angle(float degrees) {
  if (!accept(std::isfinite(degrees), "an angle that is not a finite number")) return;
  angle_ = degrees;
  reshape();
}

ShapeOutline BoxShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::polygon;
  const float hx = size_.width * 0.5f, hy = size_.height * 0.5f;
  for (Vec2 corner : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}})
    out.points.push_back(offset_ + rotate(corner, angle_));
  return out;
}

}  // namespace qv
