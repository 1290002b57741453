#include "objects/MovePlatform.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsCodecs.h"

namespace qv::game {

// The first fault that keeps the platform still is told; what follows from it is not.
constexpr std::string_view kStopped = "stopped";

void MovePlatform::describe(TypeBuilder<MovePlatform>& t) {
  t.field("platform", &MovePlatform::platform)
      .field("moveSpeed", &MovePlatform::moveSpeed)
      .field("currentPoint", &MovePlatform::currentPoint)
      .field("points", &MovePlatform::points)
      .field("pointSelection", &MovePlatform::pointSelection)
      .field("dwell", &MovePlatform::dwell);
}

void MovePlatform::on_scene_start() {
  if (points.empty()) {
    log_once(kStopped, "MovePlatform on \"" + object().path() + "\": no waypoints in points, so nothing moves");
    return;
  }
  if (pointSelection < 0 || pointSelection >= static_cast<int>(points.size())) {
    log("MovePlatform on \"" + object().path() + "\": pointSelection " + std::to_string(pointSelection) + " is not an index of its " +
        std::to_string(points.size()) + " waypoints, so it starts at waypoint 0");
    pointSelection = 0;
  }
  currentPoint = points[static_cast<size_t>(pointSelection)];
}

void MovePlatform::on_frame() {
  SceneObject* moved = platform.get();
  SceneObject* target = currentPoint.get();
  if (!moved || !target) {
    if (!moved) log_once(kStopped, "MovePlatform on \"" + object().path() + "\": platform is not set, so nothing moves");
    else if (!points.empty())
      log_once(kStopped, "MovePlatform on \"" + object().path() + "\": waypoint " + std::to_string(pointSelection) +
                                   " is missing, so the platform stops");
    return;
  }
  double travel = runtime().delta_time();
  if (wait_left_ > 0.0) {
    wait_left_ -= travel;
    if (wait_left_ > 0.0) return;
    travel = -wait_left_;
    wait_left_ = 0.0;
  }
  // A negative speed would run away from the waypoint for ever; it holds the platform still.
  const float step = moveSpeed > 0.0f ? moveSpeed * static_cast<float>(travel) : 0.0f;
  const Vec2 from = moved->position();
  const Vec2 to = move_towards(from, target->position(), step);
  if (!(to == from)) moved->set_position(to);
  if (!same_position(moved->position(), target->position())) return;
  ++pointSelection;
  if (pointSelection >= static_cast<int>(points.size())) pointSelection = 0;
  currentPoint = points[static_cast<size_t>(pointSelection)];
  // A single waypoint is a place to stay, not a stop to wait at.
  if (points.size() > 1) wait_left_ = dwell.value;
}

}  // namespace qv::game
