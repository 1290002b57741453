#pragma once
// A round collider: content field "radius" (at least 0.005), plus the fields of every collider.

#include "platform/physics/PhysicsShape.h"
#include "platform/physics/ShapeCheck.h"

namespace qv {

struct RadiusRange {
  static constexpr float min = shape_check::kMinRadius, max = shape_check::kMaxCoordinate;
};
using Radius = Bounded<RadiusRange>;

class CircleShape : public PhysicsShape {
 public:
  static void describe(TypeBuilder<CircleShape>& t);

  float radius() const { return radius_.value; }
  // Refused (with a log line) outside the radii content may give.
  void set_radius(float r);

  ShapeOutline outline() const override;
  const char* shape_name() const override { return "CircleShape"; }

 private:
  Radius radius_{0.5f};
};

}  // namespace qv
