// The levels after the first world, on the shipped content: the build list holds them in rising order.
// (Each level's reference solutions are replayed on their screen groups by the level checks.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv::game {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";

nlohmann::json read(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The level scenes of the build list numbered `from` and up, in build order.
std::vector<std::string> levels_from(int from) {
  std::vector<std::string> out;
  const nlohmann::json build = read(kContent + "/build.json");
  for (const auto& s : build["scenes"]) {
    const std::string name = s.get<std::string>();
    if (name.rfind("Level", 0) == 0 && std::atoi(name.c_str() + 5) >= from) out.push_back(name);
  }
  return out;
}

// Worlds land one at a time, so a later world may be in the list before the one before it; the
// map and the Next buttons still need the levels in rising order, each once.
TEST(WorldLevels, TheBuildListRunsOnFromLevel11InRisingOrder) {
  const auto levels = levels_from(11);
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), "Level11");
  for (size_t i = 1; i < levels.size(); ++i)
    EXPECT_LT(std::atoi(levels[i - 1].c_str() + 5), std::atoi(levels[i].c_str() + 5)) << levels[i - 1] << " before " << levels[i];
}

}  // namespace
}  // namespace qv::game
