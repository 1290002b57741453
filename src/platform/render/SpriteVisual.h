#pragma once
// A picture drawn in the world at its object's position, rotation and scale, through the main
// camera. Its size is `size` in world units, or, where `size` is zero, the picture's natural
// size at 100 pixels per unit; one zero side follows the picture's shape from the other.
// Game code may change every field at any time; the next drawn frame shows it.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class SpriteVisual : public Component {
 public:
  SpriteRef sprite;
  Color color;                // multiplies the picture; alpha 0 hides it
  bool flip_x = false;
  bool flip_y = false;
  int sorting_order = 0;      // higher draws later (on top); equal orders keep scene order
  Vec2 size;                  // world units; {0, 0}: the picture's natural size
  Vec2 pivot{0.5f, 0.5f};     // the point of the picture at the object's position, 0..1 from bottom-left

  static void describe(TypeBuilder<SpriteVisual>& t) {
    t.field("sprite", &SpriteVisual::sprite)
        .field("color", &SpriteVisual::color)
        .field("flip_x", &SpriteVisual::flip_x)
        .field("flip_y", &SpriteVisual::flip_y)
        .field("sorting_order", &SpriteVisual::sorting_order)
        .field("size", &SpriteVisual::size)
        .field("pivot", &SpriteVisual::pivot);
  }
};

}  // namespace qv
