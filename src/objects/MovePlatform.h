#pragma once
// Moves one object along a loop of waypoints at a steady speed, setting its position directly:
// after the last waypoint it heads straight back to the first. Lifts and moving platforms are
// content built from it.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class MovePlatform : public Component {
 public:
  ObjectRef platform;
  float moveSpeed = 0.0f;
  ObjectRef currentPoint;
  std::vector<ObjectRef> points;
  int pointSelection = 0;

  static void describe(TypeBuilder<MovePlatform>& t);

  // When the scene starts: the designer's pointSelection names the first waypoint. An index
  // outside `points` is reported and the loop starts at waypoint 0 instead.
  void on_scene_start() override;
  // Every frame: moves `platform` toward currentPoint by at most moveSpeed × the frame's
  // duration and, once there, picks the next waypoint. Only moves the platform's transform.
  void on_frame() override;

};

}  // namespace qv::game
