#pragma once
// A convex polygon collider: content field "points", 3 to 8 points [x, y] in order around the
// outline (either direction), plus the fields of every collider. Concave outlines are made of
// several polygon colliders.

#include "platform/physics/PhysicsShape.h"

namespace qv {

class PolygonShape : public PhysicsShape {
 public:
  static void describe(TypeBuilder<PolygonShape>& t);

  const std::vector<Vec2>& points() const { return points_.points; }
  // Refused (with a log line saying why) unless the points make a polygon content could give.
  void set_points(std::vector<Vec2> points);

  ShapeOutline outline() const override;
  const char* shape_name() const override { return "PolygonShape"; }

 private:
  PolygonPoints points_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

}  // namespace qv
