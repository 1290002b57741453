#pragma once
// A polyline of constant width in the world, such as the aim line. Points are world positions
// when `world_space` is set, otherwise positions in the object's own frame (they follow its
// transform). Fewer than two points draw nothing. Game code rewrites `points` whenever it likes.
// An outline (a wider stroke of `outline_color` under the line, `outline_width` on each side)
// keeps a pale line readable on a pale background; its alpha follows the line's along it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class LineVisual : public Component {
 public:
  std::vector<Vec2> points;
  float width = 0.1f;  // world units
  Color color;
  Color end_color;     // the colour at the last point; the line blends from `color` to it
  bool world_space = true;
  int sorting_order = 0;
  float outline_width = 0.0f;  // world units on each side; 0: none
  Color outline_color{0.0f, 0.0f, 0.0f, 0.6f};

  static void describe(TypeBuilder<LineVisual>& t) {
    t.field("points", &LineVisual::points)
        .field("width", &LineVisual::width)
        .field("color", &LineVisual::color)
        .field("end_color", &LineVisual::end_color)
        .field("world_space", &LineVisual::world_space)
        .field("sorting_order", &LineVisual::sorting_order)
        .field("outline_width", &LineVisual::outline_width)
        .field("outline_color", &LineVisual::outline_color);
  }

  // Sets both ends to one colour.
  void set_color(Color c) { color = end_color = c; }
};

}  // namespace qv
