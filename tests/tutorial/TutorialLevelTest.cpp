// The shipped tutorial level: its demo input goes through every step and wins, and once the
// tutorial is stored as complete the level plays as any other, from the first frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/core/HeadlessRun.h"
#include "platform/store/PreferenceStore.h"
#include "support/TempContent.h"
#include "tutorial/tutorialmanager.h"

namespace qv::test {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
constexpr double kFrame = 1.0 / 60.0;

struct LessonRun {
  int last_step = -1;           // the highest CompletedSteps seen
  std::set<std::string> shown;  // the tutorial's panels seen shown
  int frames_with_manager = 0;
  int shown_at_end = 0;
  nlohmann::json level;
  std::string stored;
};

LessonRun play_level1(const std::filesystem::path& store, const std::string& input) {
  setenv("XDG_CONFIG_HOME", store.parent_path().c_str(), 1);
  game::SessionOptions o;
  o.content_dir = kContent;
  o.store_file = store;
  o.echo_log = false;
  o.timeline = InputTimeline::load(input, {"ad"});
  game::GameSession session(std::move(o));
  Runtime& rt = session.runtime();
  rt.load_scene_now("Level1");
  LessonRun r;
  for (int i = 0; i < static_cast<int>(20.0 / kFrame); ++i) {
    rt.run_frame(kFrame);
    if (SceneObject* m = rt.find("TutorialManger")) {
      ++r.frames_with_manager;
      r.last_step = std::max(r.last_step, m->get_component<game::tutorialmanager>()->CompletedSteps());
    }
    if (SceneObject* canvas = rt.find("TutorialCanvas"))
      for (const auto& panel : canvas->children())
        if (panel->active_self()) r.shown.insert(panel->name());
  }
  if (SceneObject* canvas = rt.find("TutorialCanvas"))
    for (const auto& panel : canvas->children()) r.shown_at_end += panel->active_self() ? 1 : 0;
  r.level = session.report()["level"];
  r.stored = session.prefs().get_text("Tutorial");
  unsetenv("XDG_CONFIG_HOME");
  return r;
}

TEST(TutorialLevel, TheDemoTakesEveryStepAndWinsThenTheTutorialIsGoneForGood) {
  TempContent dir;
  const LessonRun first = play_level1(dir.dir() / "store.db", kContent + "/scenes/Level1.demo.json");
  // The barrel's strike passes the last step and the aim input removes the manager in that same
  // frame, so the last step seen is the fourth.
  EXPECT_EQ(first.last_step, 3);
  EXPECT_EQ(first.shown, (std::set<std::string>{"Welcome", "Practice", "Shoot", "Barrel"}));
  EXPECT_EQ(first.stored, "Complete");
  EXPECT_EQ(first.level["WinWindow"], true);
  EXPECT_EQ(first.level["currentbullets"], 3) << "two shots; the practice aim spent no arrow";

  // The next start of the level: no panel, the manager gone after the first frame, and the
  // same two shots win without the welcome and the practice.
  dir.write("shot.json", R"({"events": [{"t": 6.0, "pointer": "down", "world": [6.5, -4.0]}, {"t": 6.6, "pointer": "up"},
                                         {"t": 10.0, "pointer": "down", "world": [1.6, -0.925]}, {"t": 10.6, "pointer": "up"}]})");
  const LessonRun again = play_level1(dir.dir() / "store.db", (dir.dir() / "shot.json").string());
  EXPECT_TRUE(again.shown.empty());
  EXPECT_EQ(again.frames_with_manager, 0);
  EXPECT_EQ(again.level["WinWindow"], true);
}

TEST(TutorialLevel, ThePlayerWhoShootsTheBarrelFirstStillFinishesTheLesson) {
  TempContent dir;
  dir.write("barrel_first.json", R"({"events": [{"t": 1.0, "click": "TutorialCanvas/Welcome/OK"},
      {"t": 2.0, "pointer": "down", "world": [0.0, 1.0]}, {"t": 2.6, "pointer": "up"},
      {"t": 6.0, "pointer": "down", "world": [1.6, -0.925]}, {"t": 6.6, "pointer": "up"},
      {"t": 10.0, "pointer": "down", "world": [6.5, -4.0]}, {"t": 10.6, "pointer": "up"}]})");
  const LessonRun r = play_level1(dir.dir() / "store.db", (dir.dir() / "barrel_first.json").string());
  EXPECT_EQ(r.stored, "Complete");
  EXPECT_EQ(r.shown_at_end, 0) << "no panel is left on screen";
  EXPECT_EQ(r.level["WinWindow"], true);
}

}  // namespace
}  // namespace qv::test
