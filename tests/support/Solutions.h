#pragma once
// The shipped reference solution of a level (content/solutions/LevelN.json) for the screen group
// of a screen size, as a timeline for a session. Solutions are played with the level's
// tutorials finished.

#include <filesystem>
#include <string>

#include "platform/core/InputTimeline.h"
#include "platform/core/Vec2.h"
#include "solver/SolutionFile.h"

namespace qv::test {

inline InputTimeline shipped_solution(const std::string& level, Vec2 screen = {1920, 1080}) {
  const auto content = std::filesystem::path(QV_SOURCE_DIR) / "content";
  const auto file = solver::SolutionFile::load(solver::solution_path(content, level));
  const int group = solver::shape_of(static_cast<int>(screen.x), static_cast<int>(screen.y)).group;
  return InputTimeline::parse(nlohmann::json{{"events", file.groups.at(group).events}}, level + " solution", {"ad"});
}

}  // namespace qv::test
