#pragma once
// A collider's geometry in its own object's local units, before the physics system places it on
// a body: a circle, a convex polygon, or an edge chain.

#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

struct ShapeOutline {
  enum class Kind { circle, polygon, chain };
  Kind kind = Kind::polygon;
  std::vector<Vec2> points;  // circle: its centre; polygon: the outline; chain: the line
  float radius = 0.0f;       // circle only
  bool one_sided = false;    // chain only: solid on the right of the point order only
};

}  // namespace qv
