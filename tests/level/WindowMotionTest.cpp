// The level's windows move on the game's own animators and clock, so the runner sees the same
// states at the same times: the win window scales in over its backdrop, its stars pop one by one
// each with its chime, the laddoos count up; the lose window slides in. Reduced motion shows
// every end state at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/TextLabel.h"
#include "platform/store/PreferenceStore.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

// Samples scales, positions and label texts at chosen moments after a window appears, to tell a
// window in motion from one at rest. A LevelRun plays a timeline on the shipped content,
// until_shown() steps it frame by frame up to the window's first appearance, and seconds() moves
// it on from there. Each animation is checked once early, while it must still be under way, and
// once late, when it must have ended. With reduced motion the early check already expects the end
// state.
const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
constexpr double kFrame = 1.0 / 60.0;

struct LevelRun {
  explicit LevelRun(const std::string& timeline, bool reduced) {
    setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
    // These two are static and would carry the losses of an earlier run into this one.
    GameManager::_no_losstime = 0;
    GameManager::_Levelname.clear();
    SessionOptions o;
    o.content_dir = kContent;
    o.echo_log = false;
    o.timeline = InputTimeline::load(timeline, {"ad"});
    session = std::make_unique<GameSession>(std::move(o));
    // Switched on so that the stars' chimes appear among the report's sounds.
    session->prefs().set_text("SOUND", "ON");
    if (reduced) session->prefs().set_text("REDUCED_MOTION", "ON");
  }
  ~LevelRun() { unsetenv("XDG_CONFIG_HOME"); }
  // Plays until the window shows, and returns the game time it showed at.
  double until_shown(const std::string& scene, const std::string& window) {
    Runtime& rt = session->runtime();
    rt.load_scene_now(scene);
    // Gives up after 30 seconds and returns -1, which the callers' check for a time above 0 turns
    // into a failure.
    while (rt.unscaled_time() < 30.0) {
      rt.run_frame(kFrame);
      if (rt.find(window)) return rt.time();
    }
    return -1;
  }
  SceneObject& at(const std::string& path) { return *session->runtime().find_path(path); }
  float scale(const std::string& path) { return at(path).local_scale().x; }
  std::string text(const std::string& path) { return at(path).get_component<TextLabel>()->text; }
  // Turns a duration into the stop time that run_for() expects.
  void seconds(double s) { run_for(session->runtime(), session->runtime().unscaled_time() + s, kFrame); }

  // Declared before the session so that it is destroyed after it, and the settings directory is
  // there as long as the session is.
  test::TempContent settings;
  std::unique_ptr<GameSession> session;
};

TEST(WindowMotion, TheWinWindowScalesInItsStarsPopOneByOneAndTheLaddoosCountUp) {
  LevelRun run(kContent + "/scenes/Level1.demo.json", false);
  const double shown = run.until_shown("Level1", "Canvas/WinWindow");
  ASSERT_GT(shown, 0);
  EXPECT_LT(run.scale("Canvas/WinWindow"), 1.2f) << "it starts small";
  EXPECT_EQ(run.scale("Canvas/WinWindow/Star1"), 0.0f);
  EXPECT_EQ(run.text("Canvas/WinWindow/Laddoos"), "LADDOOS EARNED: 0");
  // A moment chosen in the middle: the window has reached its full scale of 1.25 and the first
  // star is nearly out, while the third has not begun and the count is somewhere between 0 and 50.
  run.seconds(0.6);
  EXPECT_NEAR(run.scale("Canvas/WinWindow"), 1.25f, 1e-4);
  EXPECT_GT(run.scale("Canvas/WinWindow/Star1"), 0.9f) << "the first star is out";
  EXPECT_EQ(run.scale("Canvas/WinWindow/Star3"), 0.0f) << "the third is still to come";
  const std::string counting = run.text("Canvas/WinWindow/Laddoos");
  EXPECT_NE(counting, "LADDOOS EARNED: 0");
  EXPECT_NE(counting, "LADDOOS EARNED: 50");
  // Now 2.1 seconds after the window appeared, when stars and count must all have finished.
  run.seconds(1.5);
  for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_FLOAT_EQ(run.scale(std::string("Canvas/WinWindow/") + star), 1.0f) << star;
  EXPECT_EQ(run.text("Canvas/WinWindow/Laddoos"), "LADDOOS EARNED: 50");

  std::vector<std::pair<std::string, double>> chimes;
  const nlohmann::json report = run.session->report();
  // rfind() with position 0 matches at the start of the name alone, so this picks the clips that
  // begin with "star_".
  for (const auto& s : report["sounds"])
    if (s.value("clip", "").rfind("star_", 0) == 0) chimes.emplace_back(s["clip"].get<std::string>(), s["t"].get<double>());
  ASSERT_EQ(chimes.size(), 3u) << "one chime per star";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chimes[i].first, "star_" + std::to_string(i + 1));
    if (i > 0) {
      // The gap has to exceed 0.2 seconds; chimes played together, or a frame apart, would fail.
      EXPECT_GT(chimes[i].second, chimes[i - 1].second + 0.2) << "one by one";
    }
  }
  EXPECT_GT(chimes[0].second, shown);
}

TEST(WindowMotion, ReducedMotionShowsTheEndAtOnce) {
  LevelRun run(kContent + "/scenes/Level1.demo.json", true);
  ASSERT_GT(run.until_shown("Level1", "Canvas/WinWindow"), 0);
  // Two frames, about 0.03 seconds, are all that reduced motion gets to reach the values the full
  // animation needs up to two seconds for.
  run.seconds(2 * kFrame);
  EXPECT_NEAR(run.scale("Canvas/WinWindow"), 1.25f, 1e-4);
  for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_FLOAT_EQ(run.scale(std::string("Canvas/WinWindow/") + star), 1.0f) << star;
  EXPECT_EQ(run.text("Canvas/WinWindow/Laddoos"), "LADDOOS EARNED: 50");
}

TEST(WindowMotion, TheLoseWindowSlidesIn) {
  test::TempContent input;
  std::string events;
  for (int i = 0; i < 5; ++i) {
    // Five shots from 6 to 16 seconds, 2.5 apart; the last is released at 16.5, well within the 30
    // seconds that until_shown() waits.
    const double t = 6.0 + 2.5 * i;
    events += (i ? ", " : "") + std::string(R"({"t": )") + std::to_string(t) + R"(, "pointer": "down", "world": [-7.6, 3.3]}, {"t": )" +
              std::to_string(t + 0.5) + R"(, "pointer": "up"})";
  }
  input.write("miss.json", R"({"events": [)" + events + "]}");
  for (const bool reduced : {false, true}) {
    LevelRun run((input.dir() / "miss.json").string(), reduced);
    ASSERT_GT(run.until_shown("Level3", "Canvas/LoseWindow"), 0) << reduced;
    run.seconds(2 * kFrame);
    // Read two frames after the window shows: in full motion it is still more than 300 units above
    // its resting place at 0, with reduced motion already there.
    const float y = run.at("Canvas/LoseWindow").local_position().y;
    if (reduced) EXPECT_FLOAT_EQ(y, 0.0f);
    else EXPECT_GT(y, 300.0f) << "it comes from above";
    // After 0.6 seconds more both variants must rest at the same place, so the setting changes the
    // way there and not the end.
    run.seconds(0.6);
    EXPECT_FLOAT_EQ(run.at("Canvas/LoseWindow").local_position().y, 0.0f) << reduced;
  }
}

}  // namespace
}  // namespace qv::game
