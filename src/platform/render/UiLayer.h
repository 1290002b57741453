#pragma once
// The root of a screen-space user interface. Everything below it is laid out in canvas units
// and drawn over the world, in hierarchy order. The canvas is `reference_size` units large on a
// screen of that many pixels and scales with the screen: `match` 0 keeps the width, 1 the
// height, values between blend the two, so a layout made for 1920x1080 fits any shape.
// With `safe_area` (the default) the scale never grows past the one that keeps the whole
// reference area on the screen: what is laid out inside it is never cut off, on a wide short
// window or a tall narrow one, and elements anchored to the edges move out to the screen's.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class UiLayer : public Component {
 public:
  Vec2 reference_size{1920.0f, 1080.0f};
  float match = 0.5f;
  int order = 0;  // layers with a higher order draw on top and take the pointer first
  bool safe_area = true;

  static void describe(TypeBuilder<UiLayer>& t) {
    t.field("reference_size", &UiLayer::reference_size)
        .field("match", &UiLayer::match)
        .field("order", &UiLayer::order)
        .field("safe_area", &UiLayer::safe_area);
  }

  // Canvas units to screen pixels for a screen of that size.
  float scale_for(Vec2 screen) const;
};

}  // namespace qv
