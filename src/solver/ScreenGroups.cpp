#include "solver/ScreenGroups.h"

#include "layout/Resolutions.h"
#include "platform/core/ContentLibrary.h"

namespace qv::solver {

const std::vector<ScreenShape>& screen_groups() {
  // Common sizes: phones of each family, a 4:3 tablet, a 16:10 laptop, a 20:9 phone for the
  // shapes the table does not list.
  static const std::vector<ScreenShape> shapes = {
      {1, 1920, 1080}, {2, 2436, 1125}, {3, 1024, 768}, {4, 2160, 1080}, {5, 2280, 1080},
      {6, 2340, 1080}, {7, 1830, 1030}, {8, 1280, 800},  {9, 2400, 1080},
  };
  return shapes;
}

std::vector<std::string> level_scenes(const std::filesystem::path& content_dir) {
  TypeRegistry registry;
  ContentLibrary content(registry, content_dir);
  std::vector<std::string> out;
  for (const std::string& name : content.build_list().scenes)
    if (name.size() > 5 && name.rfind("Level", 0) == 0 && name.find_first_not_of("0123456789", 5) == std::string::npos)
      out.push_back(name);
  return out;
}

ScreenShape shape_of(int width, int height) { return {game::Resolutions::group_for(width, height).number, width, height}; }

}  // namespace qv::solver
