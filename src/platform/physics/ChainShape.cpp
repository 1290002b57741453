#include "platform/physics/ChainShape.h"

#include "platform/physics/PhysicsCodecs.h"

namespace qv {

void ChainShape::describe(TypeBuilder<ChainShape>& t) {
  describe_common(t);
  t.field("points", &ChainShape::points_).field("one_sided", &ChainShape::one_sided_);
}

void ChainShape::set_points(std::vector<Vec2> points) {
  const auto problem = shape_check::chain_problem(points);
  if (!accept(!problem, "chain points: " + problem.value_or(""))) return;
  points_.points = std::move(points);
  reshape();
}

ShapeOutline ChainShape::outline() const {
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::chain;
  out.one_sided = one_sided_;
  for (Vec2 p : points_.points) out.points.push_back(p + offset_);
  return out;
}

}  // namespace qv
