// The levels built around barrels, boxes and lifts, through the headless runner's session on a
// copy of the shipped content with the levels in its build list: the reference solution of each
// level's screen group wins it with three stars on the narrowest, the usual and the widest screen
// shape (the layout moves the hero, so each shot's line changes), and the level's own objects did
// the killing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/core/HeadlessRun.h"
#include "support/Solutions.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

const std::filesystem::path kContent = std::filesystem::path(QV_SOURCE_DIR) / "content";

class ObjectLevel {
 public:
  ObjectLevel(const std::string& level, Vec2 screen) {
    setenv("XDG_CONFIG_HOME", settings_.dir().c_str(), 1);
    std::filesystem::copy(kContent, content_.dir(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The shipped build list may not have these levels yet; the copy's list is just this one.
    content_.write("build.json", R"({"scenes": ["index", ")" + level + R"("]})");
    SessionOptions o;
    o.content_dir = content_.dir();
    o.echo_log = false;
    o.screen = screen;
    o.timeline = test::shipped_solution(level, screen);
    session_ = std::make_unique<GameSession>(std::move(o));
    session_->runtime().load_scene_now(level);
  }
  ~ObjectLevel() { unsetenv("XDG_CONFIG_HOME"); }
  nlohmann::json run(double until) {
    run_for(session_->runtime(), until, 1.0 / 60.0);
    return session_->report();
  }

 private:
  test::TempContent settings_;
  test::TempContent content_;
  std::unique_ptr<GameSession> session_;
};

TEST(ObjectLevels, EachSolutionWinsItsLevelWithThreeStars) {
  struct Case {
    const char* level;
    int arrows_left;
    const char* witness;  // an object that shows how the level was won
    bool stands;
    float min_y;  // the lowest height the witness may stand at
  };
  const Case cases[] = {
      {"Level4", 4, "Barrel3", false, 0},       // the chain reached the last barrel
      {"Level5", 4, "Box", true, -5},           // the box is still in play
      {"Level6", 3, "Door1/Door", true, -2.5f},  // the crate on the lift pressed the button: the door has lifted
  };
  for (const auto& c : cases) {
    for (const Vec2 screen : {Vec2{1440, 1080}, Vec2{1920, 1080}, Vec2{2400, 1080}}) {
      SCOPED_TRACE(std::string(c.level) + " on " + std::to_string(static_cast<int>(screen.x)) + "x" +
                   std::to_string(static_cast<int>(screen.y)));
      ObjectLevel run(c.level, screen);
      const nlohmann::json r = run.run(30.0);
      const nlohmann::json& l = r["level"];
      EXPECT_EQ(l["WinWindow"], true);
      EXPECT_EQ(l["LoseWindow"], false);
      EXPECT_EQ(l["HitedEnemies"], l["MaxEnemy"]);
      EXPECT_EQ(l["currentbullets"], c.arrows_left);
      EXPECT_EQ(l["stars_shown"], 3);
      const nlohmann::json* witness = nullptr;
      for (const auto& o : r["objects"])
        if (o.value("path", "") == c.witness) witness = &o;
      EXPECT_EQ(witness != nullptr, c.stands) << c.witness;
      if (witness) {
        EXPECT_GE((*witness)["position"][1].get<float>(), c.min_y) << c.witness;
      }
    }
  }
}

}  // namespace
}  // namespace qv::game
