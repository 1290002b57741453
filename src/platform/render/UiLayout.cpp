#include "platform/render/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/render/PushButton.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiFrame.h"
#include "platform/render/UiInputSystem.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiPicture.h"

namespace qv {

namespace {

// Canvas units to pixels: p -> offset + scale * p, per axis.
struct Mapping {
  Vec2 offset;
  Vec2 scale{1.0f, 1.0f};
  Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

struct Box {
  float x0, y0, x1, y1;
};

// The object's first enabled T. Asked four times of every element at each layout: no list is
// made for it.
template <class T>
T* live(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->enabled())
      if (T* t = component_as<T>(c.get())) return t;
  return nullptr;
}

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

class Builder {
 public:
  Builder(std::vector<UiItem>& out) : out_(out) {}

  // The layer being laid out: its canvas and its canvas-to-pixel mapping.
  void begin_layer(const Box& canvas, const Mapping& map) {
    canvas_ = canvas;
    layer_map_ = map;
  }

  // The order every item is sorted by once the layers are laid out: its layer's, or the higher
  // one a modal element above it asks for.
  std::vector<int>& orders() { return orders_; }

  void element(SceneObject& o, const UiLayer& layer, const Box& parent_box, const Mapping& parent_map, int order) {
    o.watch_transform();  // hidden ones too: showing one again moves nothing, but a move while hidden counts
    if (!o.active_in_hierarchy() || o.removal_pending()) return;
    const UiFrame* frame = live<UiFrame>(o);
    if (frame && frame->modal_order > order) order = frame->modal_order;
    const bool fills_screen = frame && frame->fill_screen;
    const Box& parent = fills_screen ? canvas_ : parent_box;
    const Mapping& map = fills_screen ? layer_map_ : parent_map;
    Vec2 amin{0, 0}, amax{1, 1}, pivot{0.5f, 0.5f}, size{0, 0};
    if (frame && !fills_screen) {
      amin = frame->anchor_min;
      amax = frame->anchor_max;
      pivot = frame->pivot;
      size = frame->size;
    }
    const Vec2 offset = fills_screen ? Vec2{} : o.local_position();
    const float pw = parent.x1 - parent.x0, ph = parent.y1 - parent.y0;
    const float ax0 = parent.x0 + finite_or(amin.x, 0) * pw, ax1 = parent.x0 + finite_or(amax.x, 0) * pw;
    const float ay0 = parent.y0 + finite_or(amin.y, 0) * ph, ay1 = parent.y0 + finite_or(amax.y, 0) * ph;
    const float w = std::max(ax1 - ax0 + finite_or(size.x, 0), 0.0f);
    const float h = std::max(ay1 - ay0 + finite_or(size.y, 0), 0.0f);
    const float px = ax0 + (ax1 - ax0) * pivot.x + offset.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + offset.y;
    Box box{px - pivot.x * w, py - pivot.y * h, 0, 0};
    box.x1 = box.x0 + w;
    box.y1 = box.y0 + h;

    // The element's own scale grows it and its children about its pivot.
    const Vec2 ls = fills_screen ? Vec2{1, 1} : o.local_scale();
    const Vec2 k{std::fabs(finite_or(ls.x, 1)), std::fabs(finite_or(ls.y, 1))};
    Mapping inner;
    inner.scale = {map.scale.x * k.x, map.scale.y * k.y};
    inner.offset = {map.offset.x + map.scale.x * px * (1 - k.x), map.offset.y + map.scale.y * py * (1 - k.y)};

    if (frame && frame->backdrop.a > 0.0f) {
      UiItem tint;
      tint.object = &o;
      tint.layer = &layer;
      const Vec2 a = layer_map_.apply({canvas_.x0, canvas_.y0}), b = layer_map_.apply({canvas_.x1, canvas_.y1});
      tint.rect = {a.x, a.y, b.x, b.y};
      tint.scale = layer_map_.scale;
      tint.backdrop = &frame->backdrop;
      push(tint, order);
    }

    UiItem item;
    item.object = &o;
    item.layer = &layer;
    const Vec2 a = inner.apply({box.x0, box.y0}), b = inner.apply({box.x1, box.y1});
    item.rect = {a.x, a.y, b.x, b.y};
    item.scale = inner.scale;
    item.picture = live<UiPicture>(o);
    item.text = live<TextLabel>(o);
    item.button = live<PushButton>(o);
    push(item, order);

    for (const auto& child : o.children()) element(*child, layer, box, inner, order);
  }

  void push(const UiItem& item, int order) {
    out_.push_back(item);
    orders_.push_back(order);
  }

 private:
  std::vector<UiItem>& out_;
  std::vector<int> orders_;
  Box canvas_{0, 0, 0, 0};
  Mapping layer_map_;
};

}  // namespace

bool UiItem::catches_pointer() const {
  if (backdrop || button) return true;
  if (picture && picture->catches_pointer) return true;
  return text && text->catches_pointer;
}

std::vector<UiItem> UiLayout::build(const Runtime& rt, Vec2 screen) {
  std::vector<UiLayer*> layers;
  for (UiLayer* candidate : rt.components<UiLayer>()) {
    SceneObject& o = candidate->object();
    if (o.removal_pending()) continue;
    UiLayer* layer = live<UiLayer>(o);
    if (layer != candidate) continue;  // the object's first live layer speaks for it
    bool inner = false;
    for (SceneObject* p = o.parent(); p && !inner; p = p->parent()) inner = live<UiLayer>(*p) != nullptr;
    if (!inner) layers.push_back(layer);  // a layer inside a layer is laid out by the outer one
  }
  std::stable_sort(layers.begin(), layers.end(), [](const UiLayer* a, const UiLayer* b) { return a->order < b->order; });

  std::vector<UiItem> items;
  Builder builder(items);
  for (UiLayer* layer : layers) {
    const float s = layer->scale_for(screen);
    Mapping map;
    map.scale = {s, s};
    // The layer's own object fills the screen; its transform does not move it.
    const Box canvas{0, 0, screen.x / s, screen.y / s};
    SceneObject& root = layer->object();
    root.watch_transform();
    UiItem item;
    item.object = &root;
    item.layer = layer;
    item.rect = {0, 0, screen.x, screen.y};
    item.scale = map.scale;
    item.picture = live<UiPicture>(root);
    item.text = live<TextLabel>(root);
    item.button = live<PushButton>(root);
    builder.push(item, layer->order);
    builder.begin_layer(canvas, map);
    for (const auto& child : root.children()) builder.element(*child, *layer, canvas, map, layer->order);
  }
  // Lifted modal elements move in front of the layers below their order; everything else keeps
  // the layers' order and, within it, the hierarchy's, so a stable sort of the indices suffices.
  const std::vector<int>& orders = builder.orders();
  if (std::is_sorted(orders.begin(), orders.end())) return items;
  std::vector<size_t> index(items.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  std::stable_sort(index.begin(), index.end(), [&orders](size_t a, size_t b) { return orders[a] < orders[b]; });
  std::vector<UiItem> sorted;
  sorted.reserve(items.size());
  for (size_t i : index) sorted.push_back(items[i]);
  return sorted;
}

const std::vector<UiItem>& UiLayout::items(const Runtime& rt, Vec2 screen) {
  if (!built_ || revision_ != rt.structure_revision() || !(screen_ == screen)) {
    items_ = build(rt, screen);
    // Read after the build: the build marks what it saw, which is no change of the scene.
    revision_ = rt.structure_revision();
    screen_ = screen;
    built_ = true;
  }
  return items_;
}

const std::vector<UiItem>& UiLayout::current(const Runtime& rt) {
  if (auto* ui = rt.system<UiInputSystem>()) return ui->layout(rt);
  // A runtime without the pointer's system (a drawing test): laid out on each use.
  thread_local std::vector<UiItem> fresh;
  fresh = build(rt, rt.screen_size());
  return fresh;
}

const UiItem* UiLayout::hit(const std::vector<UiItem>& items, Vec2 screen) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->catches_pointer() && it->rect.contains(screen)) return &*it;
  return nullptr;
}

PushButton* UiLayout::button_for(const UiItem& item) {
  if (item.backdrop) return nullptr;  // a press on the tint outside a window presses nothing
  if (item.button) return item.button;
  const SceneObject* stop = item.layer ? &item.layer->object() : nullptr;
  for (SceneObject* o = item.object; o; o = o->parent()) {
    if (auto* b = live<PushButton>(*o)) return b;
    if (o == stop) break;
  }
  return nullptr;
}

}  // namespace qv
