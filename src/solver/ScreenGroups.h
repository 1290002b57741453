#pragma once
// One screen size from each of the layout's nine screen groups: the shapes a level is proven on.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::solver {

struct ScreenShape {
  int group = 0;
  int width = 0;
  int height = 0;
  std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Group 1 to 9, in order.
const std::vector<ScreenShape>& screen_groups();

// The shape for a size: its group number from the layout's own table.
ScreenShape shape_of(int width, int height);

// The level scenes of a content folder's build list ("Level" and a number), in build order.
// Throws ContentError when the build list cannot be read.
std::vector<std::string> level_scenes(const std::filesystem::path& content_dir);

}  // namespace qv::solver
