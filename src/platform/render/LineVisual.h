#pragma once
// A polyline of constant width in the world, such as the aim line. Points are world positions
// when `world_space` is set, otherwise positions in the object's own frame (they follow its
// transform). Fewer than two points draw nothing. Game code rewrites `points` whenever it likes.

#include <vector>

#include "platform/core/TypeRegistry.h"

namespace qv {

class LineVisual : public Component {
 public:
  std::vector<Vec2> points;
  float width = 0.1f;  // world units
  Color color;
  Color end_color;     // the colour at the last point; the line blends from `color` to it
  bool world_space = true;
  int sorting_order = 0;

  static void describe(TypeBuilder<LineVisual>& t) {
    t.field("points", &LineVisual::points)
        .field("width", &LineVisual::width)
        .field("color", &LineVisual::color)
        .field("end_color", &LineVisual::end_color)
        .field("world_space", &LineVisual::world_space)
        .field("sorting_order", &LineVisual::sorting_order);
  }

  // Sets both ends to one colour.
  void set_color(Color c) { color = end_color = c; }
};

}  // namespace qv
