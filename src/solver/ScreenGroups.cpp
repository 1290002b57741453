#include "solver/ScreenGroups.h"

#include "layout/Resolutions.h"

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

ScreenShape shape_of(int width, int height) { return {game::Resolutions::group_for(width, height).number, width, height}; }

}  // namespace qv::solver
