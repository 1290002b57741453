#pragma once
// Where every user-interface element of the loaded scenes lies on the screen this moment, in
// draw order. The layout is kept and worked out again only when the screen size or the scene's
// structure changed (Runtime::structure_revision: objects made, removed, reparented, shown or
// hidden, components enabled or disabled, an element moved or scaled), so drawing and every
// pointer test of a frame read the same rectangles, and elements hidden, moved or added in the
// same frame still count at once. Fields of the layout's components (a frame's anchors and
// size, a layer's reference size) are content: code that changes them while the scene runs
// calls Runtime::structure_changed().

#include <cstdint>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

class Runtime;
class SceneObject;
class UiLayer;
class UiPicture;
class TextLabel;
class PushButton;

// A rectangle in screen pixels, origin bottom-left, y up.
struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

struct UiItem {
  SceneObject* object = nullptr;
  const UiLayer* layer = nullptr;
  ScreenRect rect;
  Vec2 scale{1.0f, 1.0f};  // screen pixels per canvas unit here, with the scales of the element and its parents
  UiPicture* picture = nullptr;
  TextLabel* text = nullptr;
  PushButton* button = nullptr;
  // Set on the screen-wide tint drawn just before an element whose frame asks for a backdrop
  // (`object` is that element); such an item has no picture, text or button of its own.
  const Color* backdrop = nullptr;
  // The element takes the pointer: an enabled button, or a picture or label that catches it.
  bool catches_pointer() const;
};

class UiLayout {
 public:
  // Every live, active element under every live UiLayer (a layer inside another is only a
  // container), layers by their order, each layer in hierarchy order: back to front. Marks the
  // elements it visits to be watched (SceneObject::watch_transform).
  static std::vector<UiItem> build(const Runtime& rt, Vec2 screen);
  // The kept layout, built again only when something it reads changed.
  const std::vector<UiItem>& items(const Runtime& rt, Vec2 screen);
  // The runtime's kept layout at its screen size (the one the pointer's system keeps).
  static const std::vector<UiItem>& current(const Runtime& rt);
  // The front-most element under the point that takes the pointer, or null.
  static const UiItem* hit(const std::vector<UiItem>& items, Vec2 screen);
  // The button a press on that element goes to: its own, or its nearest ancestor's within the
  // layer; null when the element is not part of a button.
  static PushButton* button_for(const UiItem& item);

 private:
  std::vector<UiItem> items_;
  uint64_t revision_ = 0;
  Vec2 screen_;
  bool built_ = false;
};

}  // namespace qv
