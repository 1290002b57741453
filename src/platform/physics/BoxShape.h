#pragma once
// A rectangular collider: content fields "size" [width, height] (each at least 0.01) and
// "angle" (degrees, turning the box within its object), plus the fields of every collider.

#include "platform/physics/PhysicsShape.h"

namespace qv {

class BoxShape : public PhysicsShape {
 public:
  static void describe(TypeBuilder<BoxShape>& t);

  BoxSize size() const { return size_; }
  float angle() const { return angle_; }
  // Refused (with a log line) outside the sizes content may give.
  void set_size(BoxSize size);
  void set_angle(float degrees);

  ShapeOutline outline() const override;
  const char* shape_name() const override { return "BoxShape"; }

 private:
  BoxSize size_;
  float angle_ = 0.0f;
};

}  // namespace qv
