#include "platform/render/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Runtime.h"
#include "platform/render/PushButton.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiFrame.h"
#include "platform/render/UiInputSystem.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiPicture.h"

namespace qv {

namespace {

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

}  // namespace

void UiLayout::place(Node& n, const Node& parent_node, const Node& root, UiItem& item) {
  SceneObject& o = *n.object;
  const UiFrame* frame = n.frame;
  const bool fills_screen = frame && frame->fill_screen;
  const ScreenRect& parent = fills_screen ? root.box : parent_node.box;
  const Mapping& map = fills_screen ? root.inner : parent_node.inner;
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
  ScreenRect& box = n.box;
  box = {px - pivot.x * w, py - pivot.y * h, 0, 0};
  box.x1 = box.x0 + w;
  box.y1 = box.y0 + h;

  // The element's own scale grows it and its children about its pivot.
  const Vec2 ls = fills_screen ? Vec2{1, 1} : o.local_scale();
  const Vec2 k{std::fabs(finite_or(ls.x, 1)), std::fabs(finite_or(ls.y, 1))};
  Mapping& inner = n.inner;
  inner.scale = {map.scale.x * k.x, map.scale.y * k.y};
  inner.offset = {map.offset.x + map.scale.x * px * (1 - k.x), map.offset.y + map.scale.y * py * (1 - k.y)};

  const Vec2 a = inner.apply({box.x0, box.y0}), b = inner.apply({box.x1, box.y1});
  item.rect = {a.x, a.y, b.x, b.y};
  item.scale = inner.scale;
}

void UiLayout::add_element(SceneObject& o, uint32_t parent, const UiLayer& layer, int order, std::vector<int>& orders) {
  o.watch_transform();  // hidden ones too: showing one again moves nothing, but a move while hidden counts
  if (!o.active_in_hierarchy() || o.removal_pending()) return;
  const auto self = static_cast<uint32_t>(nodes_.size());
  Node node;
  node.object = &o;
  node.frame = live<UiFrame>(o);
  node.root = nodes_[parent].root;
  node.parent = static_cast<int32_t>(parent);
  if (node.frame && node.frame->modal_order > order) order = node.frame->modal_order;
  UiItem item;
  item.object = &o;
  item.layer = &layer;
  place(node, nodes_[parent], nodes_[node.root], item);
  item.picture = live<UiPicture>(o);
  item.text = live<TextLabel>(o);
  item.button = live<PushButton>(o);

  if (node.frame && node.frame->backdrop.a > 0.0f) {
    const Node& root = nodes_[node.root];
    UiItem tint;
    tint.object = &o;
    tint.layer = &layer;
    const Vec2 a = root.inner.apply({root.box.x0, root.box.y0}), b = root.inner.apply({root.box.x1, root.box.y1});
    tint.rect = {a.x, a.y, b.x, b.y};
    tint.scale = root.inner.scale;
    tint.backdrop = &node.frame->backdrop;
    items_.push_back(tint);
    orders.push_back(order);
  }
  node.item = static_cast<uint32_t>(items_.size());
  items_.push_back(item);
  orders.push_back(order);
  nodes_.push_back(node);

  for (const auto& child : o.children()) add_element(*child, self, layer, order, orders);
  nodes_[self].end = static_cast<uint32_t>(nodes_.size());
}

bool UiItem::catches_pointer() const {
  if (backdrop || button) return true;
  if (picture && picture->catches_pointer) return true;
  return text && text->catches_pointer;
}

std::vector<UiItem> UiLayout::build(const Runtime& rt, Vec2 screen) {
  UiLayout layout;
  layout.rebuild(rt, screen);
  return std::move(layout.items_);
}

void UiLayout::rebuild(const Runtime& rt, Vec2 screen) {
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

  items_.clear();
  nodes_.clear();
  // The order every item is sorted by once the layers are laid out: its layer's, or the higher
  // one a modal element above it asks for.
  std::vector<int> orders;
  for (UiLayer* layer : layers) {
    const float s = layer->scale_for(screen);
    SceneObject& root = layer->object();
    root.watch_transform();
    // The layer's own object fills the screen; its transform does not move it.
    const auto self = static_cast<uint32_t>(nodes_.size());
    Node node;
    node.object = &root;
    node.root = self;
    node.box = {0, 0, screen.x / s, screen.y / s};
    node.inner.scale = {s, s};
    node.item = static_cast<uint32_t>(items_.size());
    UiItem item;
    item.object = &root;
    item.layer = layer;
    item.rect = {0, 0, screen.x, screen.y};
    item.scale = node.inner.scale;
    item.picture = live<UiPicture>(root);
    item.text = live<TextLabel>(root);
    item.button = live<PushButton>(root);
    items_.push_back(item);
    orders.push_back(layer->order);
    nodes_.push_back(node);
    for (const auto& child : root.children()) add_element(*child, self, *layer, layer->order, orders);
    nodes_[self].end = static_cast<uint32_t>(nodes_.size());
  }
  node_of_.clear();
  node_of_.reserve(nodes_.size());
  for (uint32_t i = 0; i < nodes_.size(); ++i) node_of_.emplace_back(nodes_[i].object, i);
  std::sort(node_of_.begin(), node_of_.end(), [](const auto& a, const auto& b) { return std::less<const SceneObject*>{}(a.first, b.first); });

  // Lifted modal elements move in front of the layers below their order; everything else keeps
  // the layers' order and, within it, the hierarchy's, so a stable sort of the indices suffices.
  if (!std::is_sorted(orders.begin(), orders.end())) {
    std::vector<uint32_t> index(items_.size());
    for (uint32_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&orders](uint32_t a, uint32_t b) { return orders[a] < orders[b]; });
    std::vector<UiItem> sorted;
    sorted.reserve(items_.size());
    std::vector<uint32_t> moved_to(items_.size());
    for (uint32_t i : index) {
      moved_to[i] = static_cast<uint32_t>(sorted.size());
      sorted.push_back(items_[i]);
    }
    items_ = std::move(sorted);
    for (Node& n : nodes_) n.item = moved_to[n.item];
  }

  runtime_ = &rt;
  revision_ = rt.structure_revision();
  moves_seen_ = rt.watched_move_revision();  // the build marks what it saw, which moves nothing
  screen_ = screen;
  ++work_.builds;
}

void UiLayout::place_moved(const Runtime& rt) {
  moved_.clear();
  for (const SceneObject* o : rt.watched_moves()) {
    if (o->watched_move_revision() <= moves_seen_) continue;
    const Node* n = node_for(*o);
    // Not laid out (hidden: showing it lays everything out again), or a layer's own object,
    // whose transform moves nothing.
    if (!n || n->parent < 0) continue;
    moved_.push_back(static_cast<uint32_t>(n - nodes_.data()));
  }
  moves_seen_ = rt.watched_move_revision();
  // In hierarchy order, so an element placed with its moved parent is not placed twice, and
  // every parent is placed before what lies under it.
  std::sort(moved_.begin(), moved_.end());
  uint32_t covered = 0;
  for (const uint32_t first : moved_) {
    if (first < covered) continue;
    covered = nodes_[first].end;
    for (uint32_t i = first; i < covered; ++i) {
      Node& n = nodes_[i];
      place(n, nodes_[static_cast<uint32_t>(n.parent)], nodes_[n.root], items_[n.item]);
    }
    work_.placed_again += covered - first;
  }
}

const std::vector<UiItem>& UiLayout::items(const Runtime& rt, Vec2 screen) {
  if (runtime_ != &rt || revision_ != rt.structure_revision() || !(screen_ == screen)) rebuild(rt, screen);
  else if (moves_seen_ != rt.watched_move_revision()) place_moved(rt);
  return items_;
}

const UiLayout::Node* UiLayout::node_for(const SceneObject& o) const {
  const auto it = std::lower_bound(node_of_.begin(), node_of_.end(), &o, [](const auto& entry, const SceneObject* key) {
    return std::less<const SceneObject*>{}(entry.first, key);
  });
  return it != node_of_.end() && it->first == &o ? &nodes_[it->second] : nullptr;
}

const UiItem* UiLayout::item_of(const SceneObject& o) const {
  const Node* n = node_for(o);
  return n ? &items_[n->item] : nullptr;
}

namespace {

// For a runtime without the pointer's system (a drawing test): laid out afresh on each use.
UiLayout& fresh_layout(const Runtime& rt) {
  thread_local UiLayout fresh;
  fresh = UiLayout();
  fresh.items(rt, rt.screen_size());
  return fresh;
}

}  // namespace

const std::vector<UiItem>& UiLayout::current(const Runtime& rt) {
  if (auto* ui = rt.system<UiInputSystem>()) return ui->layout(rt);
  return fresh_layout(rt).items(rt, rt.screen_size());
}

const UiItem* UiLayout::current_item(const Runtime& rt, const SceneObject& o) {
  if (auto* ui = rt.system<UiInputSystem>()) return ui->kept_layout(rt).item_of(o);
  return fresh_layout(rt).item_of(o);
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
