#pragma once
// Moves one object along a loop of waypoints at a steady speed, setting its position directly:
// after the last waypoint it heads straight back to the first. Lifts and moving platforms are
// content built from it. With a `dwell` it waits that many seconds at every waypoint it reaches
// (a lift that pauses at the top and at the bottom), so a crate can be shot off a standing deck.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsFields.h"

namespace qv::game {

struct DwellRange {
  static constexpr float min = 0.0f, max = 600.0f;  // seconds
};

class MovePlatform : public Component {
 public:
  ObjectRef platform;
  float moveSpeed = 0.0f;
  ObjectRef currentPoint;
  std::vector<ObjectRef> points;
  int pointSelection = 0;
  // Seconds the platform stands at each waypoint it reaches before heading to the next; 0 turns
  // round in the frame it arrives, as a platform always did.
  Bounded<DwellRange> dwell;

  static void describe(TypeBuilder<MovePlatform>& t);

  // When the scene starts: the designer's pointSelection names the first waypoint. An index
  // outside `points` is reported and the loop starts at waypoint 0 instead.
  void on_scene_start() override;
  // Every frame: moves `platform` toward currentPoint by at most moveSpeed × the frame's
  // duration and, once there, picks the next waypoint and stands `dwell` seconds. The frame the
  // wait ends in moves by what is left of it, so the wait is as long at any frame rate. Only
  // moves the platform's transform.
  void on_frame() override;

  // Standing at a waypoint, waiting out its dwell.
  bool dwelling() const { return wait_left_ > 0.0; }

 private:
  double wait_left_ = 0.0;
};

}  // namespace qv::game
