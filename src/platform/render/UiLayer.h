#pragma once
// The root of a screen-space user interface. Everything below it is laid out in canvas units
// and drawn over the world, in hierarchy order. The canvas is `reference_size` units large on a
// screen of that many pixels and scales with the screen: `match` 0 keeps the width, 1 the
// height, values between blend the two, so a layout made for 1920x1080 fits any shape.

#include "platform/core/TypeRegistry.h"

namespace qv {

class UiLayer : public Component {
 public:
  Vec2 reference_size{1920.0f, 1080.0f};
  float match = 0.5f;
  int order = 0;  // layers with a higher order draw on top and take the pointer first

  static void describe(TypeBuilder<UiLayer>& t) {
    t.field("reference_size", &UiLayer::reference_size).field("match", &UiLayer::match).field("order", &UiLayer::order);
  }

  // Canvas units to screen pixels for a screen of that size.
  float scale_for(Vec2 screen) const;
};

}  // namespace qv
