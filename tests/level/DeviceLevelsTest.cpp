// The levels built around buttons and doors, portals, branches and auto-shoot, through the
// headless runner's session on the shipped content: each level's reference solution (16:9) wins
// it, and so does Level10's demo, which takes the easy way through the auto-shoot offer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "objects/ShakeBehavior.h"
#include "platform/core/Camera.h"
#include "platform/core/HeadlessRun.h"
#include "platform/store/PreferenceStore.h"
#include "support/Solutions.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
// The level and where its input comes from: its solution, or a demo beside the scene.
const std::vector<std::pair<std::string, bool>> kLevels = {{"Level7", false}, {"Level8", false}, {"Level9", false}, {"Level10", false}, {"Level10", true}};

TEST(DeviceLevels, EachSolutionAndLevel10sDemoWinItsLevelWithThreeStars) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  for (const auto& [level, demo] : kLevels) {
    SessionOptions o;
    o.content_dir = kContent;
    o.echo_log = false;
    o.timeline = demo ? InputTimeline::load(kContent + "/scenes/" + level + ".demo.json", {"ad"}) : test::shipped_solution(level);
    GameSession session(std::move(o));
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

// Level6's solution drops a crate on its door button, where it bounces; the player's sound switch
// governs every sound of the level, the door button's click included.
TEST(DeviceLevels, TheSoundSwitchSilencesTheWholeLevelAndAPressClicksOnce) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  for (const char* sound : {"OFF", "ON"}) {
    SessionOptions o;
    o.content_dir = kContent;
    o.echo_log = false;
    o.timeline = test::shipped_solution("Level6");
    GameSession session(std::move(o));
    session.prefs().set_text("SOUND", sound);
    session.prefs().set_text("MUSIC", "OFF");
    Runtime& rt = session.runtime();
    rt.load_scene_now("Level6");
    run_for(rt, 25.0, 1.0 / 60.0);
    const nlohmann::json r = session.report();
    ASSERT_EQ(r["level"]["WinWindow"], true) << sound;
    int clicks = 0;
    for (const auto& s : r["sounds"]) clicks += s.value("clip", "") == "door_button";
    if (std::string(sound) == "OFF") {
      EXPECT_TRUE(r["sounds"].empty()) << r["sounds"].dump();
    } else {
      EXPECT_EQ(clicks, 1) << r["sounds"].dump();
      EXPECT_GT(r["sounds"].size(), 1u) << "the level's other sounds play too";
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
