#include "platform/physics/ChainShape.h"

namespace qv {

ShapeOutline ChainShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::chain;
  out.one_sided = one_sided_;
  for (Vec2 p : points_.points) out.points.push_back(p + offset_);
  return out;
}

}  // namespace qv
