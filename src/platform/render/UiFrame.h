#pragma once
// The rectangle of a user-interface element within its parent's rectangle. The anchors are
// fractions of the parent (0,0 bottom-left, 1,1 top-right). Along an axis where both anchors
// are equal the element is `size` long; where they differ it spans the anchors plus `size`
// (so {0,0}-{1,1} with size {0,0} fills the parent). The object's local position moves the
// pivot away from its anchored place, and its local scale grows the element and its children
// about the pivot; both are in canvas units. Elements without a frame take their parent's.
// A frame that fills the screen ignores all of that, its parents' places and scales included,
// and covers the whole screen: the backdrop of a modal panel, however small the panel is drawn.
// A `backdrop` colour with some alpha does the same for a window without giving up its own
// place: the screen is tinted under the element (behind it, not over it) and, while the element
// is shown, a press anywhere outside it is caught by the tint and reaches nothing behind.
// A positive `modal_order` lifts the element and everything under it in front of every layer of
// a lower order, for drawing and for the pointer alike: a window opened on the level's canvas
// then hides and blocks the buttons of the canvases above that one (the pause button), while
// layers meant to stay over it (an advertisement) keep a higher order still.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class UiFrame : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100.0f, 100.0f};
  bool fill_screen = false;
  Color backdrop{0.0f, 0.0f, 0.0f, 0.0f};
  int modal_order = 0;

  static void describe(TypeBuilder<UiFrame>& t) {
    t.field("anchor_min", &UiFrame::anchor_min)
        .field("anchor_max", &UiFrame::anchor_max)
        .field("pivot", &UiFrame::pivot)
        .field("size", &UiFrame::size)
        .field("fill_screen", &UiFrame::fill_screen)
        .field("backdrop", &UiFrame::backdrop)
        .field("modal_order", &UiFrame::modal_order);
  }
};

}  // namespace qv
