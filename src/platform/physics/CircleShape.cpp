#include "platform/physics/CircleShape.h"

namespace qv {

ShapeOutline CircleShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::circle;
  out.points.push_back(offset_);
  out.radius = radius_.value;
  return out;
}

}  // namespace qv
