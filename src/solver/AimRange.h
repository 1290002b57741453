#pragma once
// The hero's reachable aim, as the solver sweeps it. An aim is an angle in degrees about the
// bow's pivot; it becomes the pointer point on that ray which the bow follows without clamping
// (inside the hero's aim region), on screen and clear of the HUD, as far out as that allows so a
// small slip of the finger turns the shot least. The solver and the solution files speak in such
// points; the shot's true direction is measured from the arrow that leaves.

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Vec2.h"

namespace qv::solver {

class LevelRun;

struct AimRange {
  enum class Bow { skeleton, arm } bow = Bow::skeleton;
  Vec2 pivot;
  double low = 0.0;   // degrees, counter-clockwise from the right
  double high = 0.0;

  // The pointer's world point for an aim, rounded to 1/10000 of a unit as the solution files
  // write it; none when no point on that ray is within reach, on screen and off the HUD.
  std::optional<Vec2> pointer_for(const LevelRun& run, double degrees) const;

  nlohmann::json to_json() const;
  static AimRange from_json(const nlohmann::json& j);
};

// The aim range of the level's bow as the run stands now (the hero laid out); none when the
// level has no bow the solver knows (a skeletal hero or an arm that follows the pointer).
std::optional<AimRange> find_aim_range(const LevelRun& run);

}  // namespace qv::solver
