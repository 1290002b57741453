#pragma once
// Where every user-interface element of the loaded scenes lies on the screen this moment, in
// draw order. The layout is kept, and drawing and every pointer test of a frame read the same
// rectangles. It is worked out again whole when the screen size or the scene's structure
// changed (Runtime::structure_revision: objects made, removed, reparented, shown or hidden,
// components enabled or disabled); when only elements moved or were scaled (the runtime's list
// of watched moves), just those elements and what lies under them are placed again, and the
// rest, the draw order included, stays as it was. Either way elements hidden, moved or added
// in the same frame count at once. Fields of the layout's components (a frame's anchors and
// size, a layer's reference size) are content: code that changes them while the scene runs
// calls Runtime::structure_changed().

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

class Runtime;
class SceneObject;
class UiLayer;
class UiPicture;
class TextLabel;
class PushButton;
class UiFrame;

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
  // The kept layout, brought up to date with what changed since it was last asked for.
  const std::vector<UiItem>& items(const Runtime& rt, Vec2 screen);
  // The element's own item (not its backdrop) in the layout as last brought up to date, or null
  // when it is not laid out (hidden, removed, not under a layer).
  const UiItem* item_of(const SceneObject& o) const;
  // The runtime's kept layout at its screen size (the one the pointer's system keeps).
  static const std::vector<UiItem>& current(const Runtime& rt);
  // The element's item in that layout, or null; like current(), valid until the layout is next
  // asked for.
  static const UiItem* current_item(const Runtime& rt, const SceneObject& o);
  // The front-most element under the point that takes the pointer, or null.
  static const UiItem* hit(const std::vector<UiItem>& items, Vec2 screen);
  // The button a press on that element goes to: its own, or its nearest ancestor's within the
  // layer; null when the element is not part of a button.
  static PushButton* button_for(const UiItem& item);

  // What keeping the layout has cost so far: whole layouts worked out, and elements placed
  // again after moves.
  struct Work {
    uint64_t builds = 0;
    uint64_t placed_again = 0;
  };
  const Work& work() const { return work_; }

 private:
  // Canvas units to pixels: p -> offset + scale * p, per axis.
  struct Mapping {
    Vec2 offset;
    Vec2 scale{1.0f, 1.0f};
    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  };
  // What placing an element again needs: where it and its parent lie.
  struct Node {
    SceneObject* object = nullptr;
    const UiFrame* frame = nullptr;
    uint32_t root = 0;    // its layer's node
    int32_t parent = -1;  // -1: it is a layer's own object, which fills the screen
    uint32_t end = 0;     // one past its last descendant (nodes are in hierarchy order)
    uint32_t item = 0;    // its own item in items_
    ScreenRect box;       // in its parent's canvas units, before its own scale
    Mapping inner;        // its children's canvas units to pixels
  };
  // Where the element lies, from where its parent (or, filling the screen, its layer) lies.
  static void place(Node& n, const Node& parent, const Node& root, UiItem& item);
  void add_element(SceneObject& o, uint32_t parent, const UiLayer& layer, int order, std::vector<int>& orders);
  void rebuild(const Runtime& rt, Vec2 screen);
  const Node* node_for(const SceneObject& o) const;
  void place_moved(const Runtime& rt);

  std::vector<UiItem> items_;
  std::vector<Node> nodes_;
  // Each laid-out object's node, by the object's address: a sorted list costs a layout less than
  // a hash table and finds as fast at the size of a screen's interface.
  std::vector<std::pair<const SceneObject*, uint32_t>> node_of_;
  std::vector<uint32_t> moved_;  // reused by each place_moved
  const Runtime* runtime_ = nullptr;
  uint64_t revision_ = 0;
  uint64_t moves_seen_ = 0;
  Vec2 screen_;
  Work work_;
};

}  // namespace qv
