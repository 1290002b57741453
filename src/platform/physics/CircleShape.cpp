#include "platform/physics/CircleShape.h"

#include "platform/physics/PhysicsCodecs.h"

namespace qv {

void CircleShape::describe(TypeBuilder<CircleShape>& t) {
  describe_common(t);
  t.field("radius", &CircleShape::radius_);
}

void CircleShape::set_radius(float r) {
  if (!accept(r >= Radius::min && r <= Radius::max, "a radius outside 0.005 to 100000")) return;
  radius_.value = r;
  reshape();
}

ShapeOutline CircleShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::circle;
  out.points.push_back(offset_);
  out.radius = radius_.value;
  return out;
}

}  // namespace qv
