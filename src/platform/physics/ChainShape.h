#pragma once
// A line of edges, for floors, slopes and outlines of rooms: content field "points" (2 or more
// points [x, y]; repeating the first point at the end closes the chain) and "one_sided" (false:
// solid from both sides; true: solid only on the right of the point order, smooth for things
// sliding along it), plus the fields of every collider. Edges have no inside: a point query
// never finds a chain.

#include "platform/physics/PhysicsShape.h"

namespace qv {

class ChainShape : public PhysicsShape {
 public:
  static void describe(TypeBuilder<ChainShape>& t);

  const std::vector<Vec2>& points() const { return points_.points; }
  bool one_sided() const { return one_sided_; }
  // Refused (with a log line saying why) unless the points make a chain content could give.
  void set_points(std::vector<Vec2> points);

  ShapeOutline outline() const override;
  const char* shape_name() const override { return "ChainShape"; }

 private:
  ChainPoints points_{{{-0.5f, 0.0f}, {0.5f, 0.0f}}};
  bool one_sided_ = false;
};

}  // namespace qv
