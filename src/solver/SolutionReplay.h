#pragma once
// A level's reference solution as a recording the replay plays: "Show solution" in the window.

#include <filesystem>
#include <string>

#include "game/Recording.h"

namespace qv::solver {

// The solution for the screen group of width x height: its timeline on the group's screen, one
// frame every frame_dt, the level's tutorials left to the replay to finish, and frames until a
// few seconds past the win. Throws ContentError when the level has no solution file, the file is
// unreadable or holds nothing for the group.
game::Recording solution_recording(const std::filesystem::path& content_dir, const std::string& scene, int width, int height);

}  // namespace qv::solver
