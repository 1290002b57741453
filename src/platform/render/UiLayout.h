#pragma once
// Where every user-interface element of the loaded scenes lies on the screen this moment, in
// draw order. Built fresh on each use (the UI is small next to the world), so it always shows
// the hierarchy as it is: elements hidden, moved or added in the same frame count at once.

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
  // The element takes the pointer: an enabled button, or a picture or label that catches it.
  bool catches_pointer() const;
};

class UiLayout {
 public:
  // Every live, active element under every live UiLayer (a layer inside another is only a
  // container), layers by their order, each layer in hierarchy order: back to front.
  static std::vector<UiItem> build(const Runtime& rt, Vec2 screen);
  // The front-most element under the point that takes the pointer, or null.
  static const UiItem* hit(const std::vector<UiItem>& items, Vec2 screen);
  // The button a press on that element goes to: its own, or its nearest ancestor's within the
  // layer; null when the element is not part of a button.
  static PushButton* button_for(const UiItem& item);
};

}  // namespace qv
