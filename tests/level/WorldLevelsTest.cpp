// The levels after the first world, on the shipped content: the build list holds them in rising order,
// and each level's reference solution for a screen group wins it on that group's screen, within its
// five arrows, with the stars it claims.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"
#include "support/TempContent.h"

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

TEST(WorldLevels, EverySolutionWinsItsLevelOnItsScreenGroup) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  const auto levels = levels_from(12);
  ASSERT_FALSE(levels.empty());
  for (const std::string& level : levels) {
    const std::string file = kContent + "/solutions/" + level + ".json";
    std::ifstream probe(file);
    ASSERT_TRUE(probe.good()) << level << " has no reference solutions in " << file;
    const nlohmann::json solutions = read(file);
    ASSERT_EQ(solutions["groups"].size(), 9u) << level << ": one solution per screen group";
    for (const auto& [group, s] : solutions["groups"].items()) {
      SessionOptions o;
      o.content_dir = kContent;
      o.echo_log = false;
      o.screen = {s["screen"][0].get<float>(), s["screen"][1].get<float>()};
      o.timeline = InputTimeline::parse(nlohmann::json{{"events", s["events"]}}, file + " group " + group, {"ad"});
      GameSession session(std::move(o));
      Runtime& rt = session.runtime();
      rt.load_scene_now(level);
      run_for(rt, s["won_at"].get<double>() + 1.0, solutions["frame_dt"].get<double>());
      const nlohmann::json l = session.report()["level"];
      const std::string where = level + " on group " + group;
      EXPECT_EQ(l["WinWindow"], true) << where;
      EXPECT_EQ(l["HitedEnemies"], l["MaxEnemy"]) << where;
      EXPECT_EQ(5 - l["currentbullets"].get<int>(), s["arrows"].get<int>()) << where;
      EXPECT_EQ(l["stars_shown"], s["stars"]) << where;
      EXPECT_EQ(s["stars"], 3) << where << ": the solution with the fewest arrows earns three stars";
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
