#pragma once
// What the physics system records during a step and hands to components after it. Internal to
// the physics module. Sides are ordered by key: "a" is the side with the lower fixture key, so
// the order of events never depends on where things lie in memory.

#include <array>
#include <cstdint>

#include <box2d/box2d.h>

#include "platform/core/Refs.h"
#include "platform/core/Vec2.h"

namespace qv {

class SceneObject;
struct BodyRecord;
struct ShapeRecord;

struct ContactGeometry {
  std::array<Vec2, 2> points{};
  int point_count = 0;
  Vec2 normal;             // from side a toward side b
  Vec2 relative_velocity;  // b's velocity minus a's at the first point
};

// A touching pair of solid colliders.
struct ActiveContact {
  uint64_t lo = 0, hi = 0;  // the two fixture keys, lower first
  uint64_t id = 0;
  b2Contact* contact = nullptr;
  // The colliders (side a has key lo), their objects and their bodies; they stay put while the
  // contact lives (a collider that moves to another body is rebuilt, which ends its contacts).
  ShapeRecord* shape_a = nullptr;
  ShapeRecord* shape_b = nullptr;
  SceneObject* collider_a = nullptr;
  SceneObject* collider_b = nullptr;
  BodyRecord* body_a = nullptr;
  BodyRecord* body_b = nullptr;
  bool flip = false;  // the physics engine's fixture A is our side b
  bool ended = false;
  bool fresh = false;  // began in the current step: no persist yet
  bool settled = false;  // geometry measured after a step; stays true while both bodies sleep
  ContactGeometry geometry;  // at the begin, then as of the last step
};

struct ContactEvent {
  uint64_t lo = 0, hi = 0;
  uint64_t id = 0;
  ObjectRef a_body, a_collider, b_body, b_collider;
  ContactGeometry geometry;
};

struct TriggerEvent {
  uint64_t lo = 0, hi = 0;  // the two collider keys, lower first
  ObjectRef a_body, a_collider, b_body, b_collider;
};

template <class E>
inline bool key_less(const E& x, const E& y) {
  return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

}  // namespace qv
