#include "platform/physics/PolygonShape.h"

namespace qv {

ShapeOutline PolygonShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::polygon;
  for (Vec2 p : points_.points) out.points.push_back(p + offset_);
  return out;
}

}  // namespace qv
