/*
 * Applies arrivals to the lists at once and puts removals off. When a component goes live,
 * set_live appends it to the lists of its class; when it dies, set_live only flags those lists and
 * queues the component, and drop_dead later erases the flagged entries. drop_dead reads the queued
 * components, so they must stay in memory until it has run.
 */
#include "platform/core/ComponentIndex.h"

#include <atomic>

#include "platform/core/Component.h"

namespace qv {

// Relaxed order is enough: callers need distinct numbers, not an ordering between threads.
size_t next_lookup_slot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

ComponentClass& ComponentIndex::class_of(const Component& c, const ComponentHooks& hooks) {
  const std::type_index type(typeid(c));
  auto it = classes_.find(type);
  // The hooks count only on first sight of a class; later calls get the stored record.
  if (it == classes_.end()) it = classes_.emplace(type, std::make_unique<ComponentClass>(ComponentClass{type, hooks, {}, {}, 0})).first;
  return *it->second;
}

const std::vector<size_t>& ComponentIndex::lists_of(ComponentClass& cls, const Component& sample) {
  if (cls.lists_checked == list_count_) return cls.lists;
  // Lists made since this class was last seen: ask each once.
  cls.lists.clear();
  for (const auto& l : lists_)
    if (l && l->cast(const_cast<Component*>(&sample))) cls.lists.push_back(l->slot());
  cls.lists_checked = list_count_;
  return cls.lists;
}

void ComponentIndex::set_live(Component& c, bool live) {
  if (c.listed_ == live) return;
  c.listed_ = live;
  if (live) {
    if (c.indexed_) return;  // died and lives again before its entries were dropped: they still stand, in place
    c.indexed_ = true;
    for (size_t slot : lists_of(*c.class_, c)) {
      LiveList& l = *lists_[slot];
      l.entries.push_back({&c, l.cast(&c)});
      l.unsorted = true;
    }
    return;
  }
  if (!c.indexed_) return;
  ComponentClass& cls = *c.class_;
  any_dead_ = true;
  dead_.push_back(&c);
  for (size_t slot : lists_of(cls, c)) lists_[slot]->has_dead = true;
}

void ComponentIndex::drop_dead() {
  if (!any_dead_) return;
  any_dead_ = false;
  for (const auto& l : lists_) {
    if (!l || !l->has_dead) continue;
    l->has_dead = false;
    std::erase_if(l->entries, [](const LiveList::Entry& e) { return !e.component->listed_; });
  }
  // A component that lives again keeps indexed_, as its entries survived the erase; cleared, its
  // next death would return early in set_live and leave those entries behind.
  for (Component* c : dead_)
    if (!c->listed_) c->indexed_ = false;
  dead_.clear();
}

void ComponentIndex::mark_unsorted() {
  for (const auto& l : lists_)
    if (l) l->unsorted = true;
}

void ComponentIndex::clear() {
  for (const auto& l : lists_)
    if (l) l->entries.clear();
  any_dead_ = false;
  dead_.clear();
}

}  // namespace qv
