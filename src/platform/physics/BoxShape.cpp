#include "platform/physics/BoxShape.h"

namespace qv {

ShapeOutline BoxShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::polygon;
  const float hx = size_.width * 0.5f, hy = size_.height * 0.5f;
  for (Vec2 corner : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}})
    out.points.push_back(offset_ + rotate(corner, angle_));
  return out;
}

}  // namespace qv
