/*
 * Stores a polygon collider's points once they pass the shared geometry check, and gives its
 * outline moved by the collider's offset.
 */
#include "platform/physics/PolygonShape.h"

#include "platform/physics/PhysicsCodecs.h"

namespace qv {

void PolygonShape::describe(TypeBuilder<PolygonShape>& t) {
  describe_common(t);
  t.field("points", &PolygonShape::points_);
}

void PolygonShape::set_points(std::vector<Vec2> points) {
  const auto problem = shape_check::polygon_problem(points);
  // When accept returns false, the old points stay and nothing is rebuilt.
  if (!accept(!problem, "polygon points: " + problem.value_or(""))) return;
  points_.points = std::move(points);
  reshape();
}

ShapeOutline PolygonShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::polygon;
  for (Vec2 p : points_.points) out.points.push_back(p + offset_);
  return out;
}

}  // namespace qv
