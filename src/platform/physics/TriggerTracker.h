#pragma once
// Measures trigger overlaps after each step, instead of the physics engine's sensor contacts,
// which only look at where things stand at the end of a step: a bullet crossing a thin trigger
// between two steps would go unseen. Here every bullet's path through the step (including the
// corners where it bounced) is swept against the triggers it passes, so a crossing is reported
// exactly once, as a begin and an end in the same step.
//
// A pair is a trigger pair when at least one of its colliders is a trigger and at least one of
// the two bodies can move (static-on-static never overlaps); both sides' layers must agree.
// Two triggers overlap like any other pair. Pairs on one body never do.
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
  };

  // After a step: finds the overlaps of every trigger collider and the crossings of every swept
  // body, and turns the differences from the last step into begin and end events.
  void update(b2World& world, const std::vector<ShapeRecord*>& triggers, const std::vector<BodyRecord*>& swept);
  // A collider leaves the world: its overlaps end now.
  void drop(ShapeRecord& shape);

  std::vector<TriggerEvent>& begins() { return begins_; }
  std::vector<TriggerEvent>& ends() { return ends_; }
  const std::vector<Pair>& overlapping() const { return current_; }

 private:
  friend class TriggerQuery;
  friend class SweepQuery;
  void add_pair(std::vector<Pair>& into, ShapeRecord* x, ShapeRecord* y);
  TriggerEvent event_of(const Pair& p) const;

  std::vector<Pair> current_;            // sorted, as of the last update
  std::vector<Pair> found_, swept_, scratch_;
  std::vector<TriggerEvent> begins_, ends_;
};

}  // namespace qv
