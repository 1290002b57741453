#pragma once
// A user-interface element that drifts sideways across its parent by itself, at `speed` canvas
// units per second of game time (negative: to the left), and comes round again: once it has
// wholly left one side of its parent it enters from the other, so a sky of them never empties
// on any screen shape. It starts where the layout puts it, so a still screen (reduced motion,
// which holds it there) looks as it was laid out.
//
// MotionSystem moves it in the late phase, with the players. Put it under an element that
// spans the width it is to cross (a background anchored to the whole canvas).

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

struct UiItem;

class UiDrift : public Component {
 public:
  float speed = 10.0f;

  static void describe(TypeBuilder<UiDrift>& t) { t.field("speed", &UiDrift::speed); }

  // One frame of drift over `dt` seconds, given where the element and its parent lie now.
  void advance(double dt, const UiItem& self, const UiItem& parent);
};

}  // namespace qv
