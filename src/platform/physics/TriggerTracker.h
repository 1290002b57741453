#pragma once
// Keeps the set of overlapping trigger pairs. A pair is a trigger pair when at least one of its
// colliders is a trigger; the physics engine pairs them like solid ones (one of the two bodies
// must be dynamic, and both sides' layers must agree) and reports, at the start of each step,
// the pairs that began or stopped overlapping as things stood after the step before.
//
// That misses a bullet that crosses a thin trigger between two steps, so every bullet's path
// through the step (including the corners where it bounced) is swept against the triggers it
// passes: a crossing is reported exactly once, in the step it happens, as a begin and an end; a
// bullet that ends the step inside a trigger begins its overlap at once, and the engine's own
// report of it a step later is not repeated.
// Internal to the physics module.

#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/PhysicsEvents.h"

namespace qv {

struct BodyRecord;
struct ShapeRecord;

class TriggerTracker {
 public:
  struct Pair {
    uint64_t lo = 0, hi = 0;  // collider keys
    ShapeRecord* a = nullptr;
    ShapeRecord* b = nullptr;
    int engine = 0;      // the engine's overlapping fixture pairs of these two colliders
    bool held = false;   // begun by a sweep; the engine has not confirmed it yet
  };

  // The engine's sensor callbacks (inside or outside a step).
  void engine_begin(b2Fixture* a, b2Fixture* b);
  void engine_end(b2Fixture* a, b2Fixture* b);

  // After a step: pairs begun by a sweep that the engine never confirmed are checked again, and
  // every swept body's path meets the triggers it passed.
  void update(b2World& world, const std::vector<BodyRecord*>& swept);
  // A collider leaves the world: its overlaps end now.
  void drop(ShapeRecord& shape);

  std::vector<TriggerEvent>& begins() { return begins_; }
  std::vector<TriggerEvent>& ends() { return ends_; }
  const std::vector<Pair>& overlapping() const { return pairs_; }

 private:
  friend class SweepQuery;
  struct Crossing {
    uint64_t lo = 0, hi = 0;
    ShapeRecord* a = nullptr;
    ShapeRecord* b = nullptr;
    bool inside_at_end = false;
  };
  TriggerEvent event_of(const Pair& p) const;
  std::vector<Pair>::iterator find(uint64_t lo, uint64_t hi);
  void insert(const Pair& p);

  std::vector<Pair> pairs_;  // sorted by (lo, hi)
  std::vector<Crossing> crossings_;  // found by this update's sweeps
  std::vector<TriggerEvent> begins_, ends_;
};

}  // namespace qv
