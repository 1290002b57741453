// The start countdown and the level label, on the small level.
#include <gtest/gtest.h>

#include "level/TimeStart.h"
#include "support/LevelFixture.h"

namespace qv::game {
namespace {

using test::LevelFixture;
using test::level_objects;

TEST(TimeStart, CountsFiveToOneThenGoAndReleasesTheBowAtFiveAndAHalfSeconds) {
  LevelFixture f({{"Level1", level_objects()}});
  f.load("Level1");
  struct Step {
    double until;  // unscaled seconds since the scene started
    const char* text;
    bool game_end;
  };
  for (const Step s : {Step{0.4, "5", true}, Step{1.4, "4", true}, Step{2.4, "3", true}, Step{3.4, "2", true}, Step{4.4, "1", true},
                       Step{5.2, "GO!", true}, Step{5.46, "GO!", true}}) {
    f.run(s.until - f.rt().unscaled_time());
    EXPECT_EQ(f.text("Canvas/Countdown"), s.text) << "at " << s.until << " s";
    EXPECT_EQ(f.gm().GameEnd, s.game_end) << "at " << s.until << " s";
    EXPECT_TRUE(f.shown("Canvas/Countdown")) << "at " << s.until << " s";
  }
  f.run(5.56 - f.rt().unscaled_time());
  EXPECT_FALSE(f.gm().GameEnd);
  EXPECT_FALSE(f.shown("Canvas/Countdown"));
}

TEST(TimeStart, ALongFirstFrameOrAShortClockGoesStraightToGo) {
  for (const bool long_frame : {true, false}) {
    LevelFixture f({{"Level1", level_objects()}});
    f.load("Level1");
    auto* countdown = f.rt().find_path("Canvas/Countdown")->get_component<TimeStart>();
    if (long_frame) {
      countdown->temps = 1.01f;  // as if a slow load had eaten the clock down to just above 1
    } else {
      countdown->temps = 0.5f;  // a designer's clock at 1 s or less
    }
    f.rt().run_frame(LevelFixture::kFrame);
    EXPECT_EQ(f.text("Canvas/Countdown"), "GO!");
    EXPECT_FALSE(countdown->TimeInprogress);
    f.run(0.45);
    EXPECT_TRUE(f.gm().GameEnd);
    f.run(0.1);
    EXPECT_FALSE(f.gm().GameEnd);
  }
}

TEST(levelno, ShowsTheNumberFromTheSceneName) {
  struct Case {
    const char* scene;
    const char* text;
  };
  for (const Case c : {Case{"Level07", "Level 7"}, Case{"Level12", "Level 12"}, Case{"Levelx", "Levelx"}}) {
    LevelFixture f({{c.scene, level_objects()}});
    f.load(c.scene);
    EXPECT_EQ(f.text("Canvas/LevelLabel"), c.text) << c.scene;
  }
}

}  // namespace
}  // namespace qv::game
