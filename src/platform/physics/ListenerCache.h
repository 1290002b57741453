#pragma once
// The components of one object that may care about contacts: all but the physics components,
// whose hooks are empty. Refreshed when the object gains a component (components are never taken
// away one by one). A few are kept in place, so reading them costs no extra trip to memory in the
// dispatch loop. Internal to the physics module.

#include <array>
#include <cstddef>
#include <vector>

namespace qv {

class Component;
class SceneObject;

struct ListenerCache {
  static constexpr size_t kInPlace = 6;
  size_t seen = static_cast<size_t>(-1);  // the object's component count when the list was made
  size_t count = 0;
  std::array<Component*, kInPlace> in_place{};
  std::vector<Component*> more;  // all of them, when there are more than kInPlace

  Component* const* begin() const { return count <= kInPlace ? in_place.data() : more.data(); }
  Component* const* end() const { return begin() + count; }
};

// Remakes the list for `o`.
void refresh_listeners(SceneObject& o, ListenerCache& cache);

// The list for `o`, brought up to date.
inline const ListenerCache& listeners_of(SceneObject& o, ListenerCache& cache, size_t component_count) {
  if (component_count != cache.seen) refresh_listeners(o, cache);
  return cache;
}

}  // namespace qv
