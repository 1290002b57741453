#pragma once
// What a contact handler is told about one contact between two colliders.

#include <array>
#include <cstdint>

#include "platform/core/Vec2.h"

namespace qv {

class SceneObject;

struct Contact {
  // The other party: the object that carries the other collider's body, or the collider's
  // own object when it has none. Valid for the whole handler; removal waits for the frame end.
  SceneObject* other = nullptr;
  // The objects that carry the two colliders themselves (may be children of the body objects).
  SceneObject* own_collider = nullptr;
  SceneObject* other_collider = nullptr;
  // Identity of the touching pair: the same value on begin, every persist and end of one
  // contact; a new touch of the same pair gets a new value.
  uint64_t id = 0;
  std::array<Vec2, 2> points{};  // world space
  int point_count = 0;
  Vec2 normal;             // world space, pointing from this party toward the other
  Vec2 relative_velocity;  // the other's velocity minus ours at the first point
};

}  // namespace qv
