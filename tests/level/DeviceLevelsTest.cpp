// The levels built around buttons and doors, portals, branches and auto-shoot, through the
// headless runner's session on the shipped content: each demo input wins its level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/HeadlessSession.h"
#include "level/GameManager.h"
#include "objects/ShakeBehavior.h"
#include "platform/core/Camera.h"
#include "platform/core/HeadlessRun.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
const std::vector<std::string> kLevels = {"Level7", "Level8", "Level9", "Level10"};

// The shipped content, with these levels in its build list whether or not they are there yet.
class ShippedCopy {
 public:
  ShippedCopy() {
    std::filesystem::copy(kContent, dir_.dir() / "content", std::filesystem::copy_options::recursive);
    const auto list = dir_.dir() / "content" / "build.json";
    nlohmann::json b = nlohmann::json::parse(std::ifstream(list));
    for (const auto& level : kLevels)
      if (std::find(b["scenes"].begin(), b["scenes"].end(), level) == b["scenes"].end()) b["scenes"].push_back(level);
    std::ofstream(list, std::ios::trunc) << b.dump();
  }
  std::filesystem::path dir() const { return dir_.dir() / "content"; }

 private:
  test::TempContent dir_;
};

TEST(DeviceLevels, EachDemoWinsItsLevelWithThreeStars) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  const ShippedCopy content;
  for (const std::string& level : kLevels) {
    GameManager::_no_losstime = 0;
    GameManager::_Levelname.clear();
    SessionOptions o;
    o.content_dir = content.dir();
    o.echo_log = false;
    o.timeline = InputTimeline::load(kContent + "/scenes/" + level + ".demo.json", {"ad"});
    HeadlessSession session(std::move(o));
    Runtime& rt = session.runtime();
    rt.load_scene_now(level);
    run_for(rt, 18.0, 1.0 / 60.0);
    const nlohmann::json l = session.report()["level"];
    EXPECT_EQ(l["WinWindow"], true) << level;
    EXPECT_EQ(l["LoseWindow"], false) << level;
    EXPECT_EQ(l["HitedEnemies"], l["MaxEnemy"]) << level;
    EXPECT_EQ(l["stars_shown"], 3) << level;
    EXPECT_EQ(l["bulletname"], 0) << level << ": auto-shoot, when taken, ended with its kill";
    // Explosions shake the object named "Map": it must be the furniture's, carrying the camera.
    SceneObject* map = rt.find("Map");
    ASSERT_NE(map, nullptr) << level;
    EXPECT_NE(map->get_component<ShakeBehavior>(), nullptr) << level;
    ASSERT_NE(Camera::main_camera(rt), nullptr) << level;
    EXPECT_EQ(Camera::main_camera(rt)->object().parent(), map) << level;
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
