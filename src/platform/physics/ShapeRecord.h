#pragma once
// What the physics system keeps for one collider component. A collider becomes one fixture, or
// one per edge for a two-sided chain; each fixture's user data points at its FixturePart.
// Internal to the physics module.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/physics/ListenerCache.h"

namespace qv {

class PhysicsShape;
class SceneObject;
struct BodyRecord;
struct ShapeRecord;

struct FixturePart {
  ShapeRecord* shape = nullptr;
  uint32_t index = 0;
};

struct ShapeRecord {
  PhysicsShape* component = nullptr;
  SceneObject* object = nullptr;  // the collider's own object
  BodyRecord* body = nullptr;     // null while not in the world
  std::vector<b2Fixture*> fixtures;
  std::vector<FixturePart> parts;  // one per fixture, never resized while fixtures exist
  // Orders events and query results: object id, then the collider's place on its object; the
  // low 16 bits tell the edges of a chain apart.
  uint64_t key = 0;
  uint64_t stamp = 0;  // the collider object's transform stamp when last placed
  b2Transform placed;  // the collider object's pose relative to the body's object, when built
  Vec2 scale;          // the collider object's world scale, when built
  bool pending = false;
  bool spoiled = false;  // left out: unusable as placed; tried again when its object moves
  bool dead = false;
  bool problem_logged = false;
  ListenerCache listeners;  // of the collider's own object
};

inline FixturePart* part_of(b2Fixture* f) { return reinterpret_cast<FixturePart*>(f->GetUserData().pointer); }

// The sorting key of one fixture child (a chain edge), unique within the world.
inline uint64_t part_key(b2Fixture* f, int child) {
  const FixturePart* p = part_of(f);
  return p->shape->key | ((p->index + static_cast<uint32_t>(child)) & 0xFFFFu);
}

}  // namespace qv
