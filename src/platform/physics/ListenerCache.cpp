/*
 * Filters an object's components into a flat pointer list, held in place when it fits and in the
 * vector otherwise.
 */
#include "platform/physics/ListenerCache.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"

namespace qv {

void refresh_listeners(SceneObject& o, ListenerCache& cache) {
  const auto& all = o.components();
  cache.more.clear();
  for (const auto& c : all)
    if (!dynamic_cast<PhysicsBody*>(c.get()) && !dynamic_cast<PhysicsShape*>(c.get())) cache.more.push_back(c.get());
  cache.count = cache.more.size();
  if (cache.count <= ListenerCache::kInPlace) {
    for (size_t i = 0; i < cache.count; ++i) cache.in_place[i] = cache.more[i];
    cache.more.clear();
  }
  // Counts the physics components too, because listeners_of compares it with the object's full
  // component count.
  cache.seen = all.size();
}

}  // namespace qv
