// The reminder notification and the analytics events of the levels.
#include <gtest/gtest.h>

#include <chrono>

#include "level/GameManager.h"
#include "level/SkipLevel.h"
#include "platform/services/NotificationService.h"
#include "support/LevelFixture.h"

namespace qv::game {
namespace {

using test::LevelFixture;
using test::level_objects;

// A scene with nothing but the reminder component, for places that are not levels.
const char* kServicesOnly = R"([{"name": "Services", "components": [{"type": "mobilenotifs"}]}])";

// index, MainLevel, Level1, Level2 in that build order.
std::vector<std::pair<std::string, std::string>> scene_list() {
  return {{"index", kServicesOnly}, {"MainLevel", kServicesOnly}, {"Level1", level_objects()}, {"Level2", level_objects()}};
}

// Loads a scene and runs its first frame; then exactly one reminder must be pending, five days
// from now. Returns its text.
std::string visit(LevelFixture& f, const std::string& scene) {
  // The load is only requested here, so frames must run until the scene is current, and a little
  // longer for its component to schedule. A single pending entry shows that a new reminder
  // replaces the earlier one.
  f.rt().load_scene(scene);
  f.run_until_scene(scene, 0.2);
  f.run(0.1);
  const auto pending = f.notifications().pending();
  EXPECT_EQ(pending.size(), 1u) << scene;
  // EXPECT_EQ does not stop the function, so an empty list has to return before pending[0] is
  // read.
  if (pending.empty()) return "";
  // An exact match is possible because the fixture's clock has not moved since the reminder was
  // scheduled.
  EXPECT_EQ(pending[0].record.fire_time, f.clock().now() + std::chrono::days(5)) << scene;
  EXPECT_EQ(pending[0].record.title, "Hey! Come back!");
  EXPECT_EQ(pending[0].channel, "channel_id");
  return pending[0].record.text;
}

// The scenes are visited out of order on purpose. After Level2, MainLevel goes back to the general
// text and Level1 names itself, so nothing is remembered from one scene's component to the next.
TEST(mobilenotifs, AFreshComponentNamesItsOwnScene) {
  LevelFixture f(scene_list());
  f.load("index");
  EXPECT_EQ(visit(f, "index"), "Play Quivorn!");
  EXPECT_EQ(visit(f, "Level2"), "Tarvik needs your help in Level2");
  EXPECT_EQ(visit(f, "MainLevel"), "Play Quivorn!");
  EXPECT_EQ(visit(f, "Level1"), "Tarvik needs your help in Level1");
}

TEST(mobilenotifs, AKeptComponentNamesTheFurthestSceneReached) {
  // Only index has the component; the other scenes are empty, so their reminders can come only
  // from the object kept across loads.
  LevelFixture f({{"index", std::string(kServicesOnly)}, {"MainLevel", "[]"}, {"Level1", "[]"}, {"Level2", "[]"}});
  f.load("index");
  f.rt().keep_across_loads(*f.rt().find("Services"));
  struct Step {
    const char* scene;
    const char* text;
  };
  // Furthest follows the order of the scene list: once Level2 has been reached, Level1 and
  // MainLevel still name Level2. Going back to index brings the general text again.
  for (const Step s : {Step{"index", "Play Quivorn!"}, Step{"MainLevel", "Play Quivorn!"},
                       Step{"Level2", "Tarvik needs your help in Level2"}, Step{"Level1", "Tarvik needs your help in Level2"},
                       Step{"MainLevel", "Tarvik needs your help in Level2"}, Step{"index", "Play Quivorn!"}})
    EXPECT_EQ(visit(f, s.scene), s.text) << s.scene;
}

// The clock moves on by an hour, so a reminder scheduled again would be a new one with a later
// time. The unchanged id shows that the first is still waiting.
TEST(mobilenotifs, StayingInASceneSchedulesNothingNew) {
  LevelFixture f(scene_list());
  f.load("Level1");
  f.run(0.2);
  const auto first = f.notifications().pending();
  f.clock().advance(std::chrono::hours(1));
  f.run(1.0);
  const auto later = f.notifications().pending();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].id, first[0].id);
}

// Parameters as the analytics report lists them: [[key, value], ...] in the order added.
nlohmann::json params(const char* k1, const char* v1, const char* k2, const char* v2) {
  // The arrays are spelled out because the JSON library would turn a plain brace list of
  // string-keyed pairs into an object, which would not equal the report's list of lists.
  return nlohmann::json::array({nlohmann::json::array({k1, v1}), nlohmann::json::array({k2, v2})});
}

// Name of each analytics call after the start, e.g. "event Level Win".
std::vector<std::string> level_calls(LevelFixture& f) {
  std::vector<std::string> out;
  for (const auto& c : f.analytics_calls()) {
    const std::string call = c.value("call", "");
    // Drops calls that are not events, such as the "start" call, so tests can compare the whole
    // list without caring about the setup.
    if (call == "event" || call == "timed_event" || call == "end_timed_event") out.push_back(call + " " + c.value("name", ""));
  }
  return out;
}

TEST(LevelEvents, EachIsOnePlainOneTimedAndOneEndInThatOrderWithItsParameters) {
  struct Case {
    const char* plain;
    const char* timed;
    nlohmann::json params;
    const char* status_line;  // null: none
  };
  // The skip case is played in Level1 but reports "Level2". The win is the one case without a
  // status line in the log.
  for (const Case& c : {Case{"Level Win", "Level Win Event Params Timed", params("Level", "Level1", "Rate", "3"), nullptr},
                       Case{"Level Ended", "Level Ended Event Params Timed", params("Level", "Level1", "Enemies Remaining", "1"),
                            "Level Ended Event Params Timedstatus: Recorded"},
                       Case{"Level Skiped", "Level Skip Event Params Timed", params("Level", "Level2", "Skiplevel", "False"),
                            "Level Skip Event Params Timedstatus: Recorded"}}) {
    LevelFixture f(scene_list());
    f.load("Level1");
    f.run(0.1);
    GameManager& gm = f.gm();
    const std::string plain = c.plain;
    if (plain == "Level Win") {
      // Arrows left and one kill make verify() report a win. In the next case no arrows are left
      // and nothing was killed, so the same call reports the level as ended with 1 enemy
      // remaining.
      gm.currentbullets = 4;
      gm.HitedEnemies = 1;
      gm.verify();
    } else if (plain == "Level Ended") {
      gm.currentbullets = 0;
      gm.verify();
    } else {
      f.rt().find_path("Canvas/SkipButton")->get_component<SkipLevel>()->OnClicklvl();
    }
    // Comparing the complete list catches a missing, repeated or extra event as well as a wrong
    // order.
    EXPECT_EQ(level_calls(f), (std::vector<std::string>{"event " + plain, std::string("timed_event ") + c.timed,
                                                         std::string("end_timed_event ") + c.timed}))
        << plain;
    EXPECT_EQ(f.analytics_calls(c.timed).at(0)["params"], c.params) << plain;
    // Counts status lines of any event across the whole log, so the win case also fails if a line
    // turns up where none is expected.
    int status_lines = 0;
    for (const auto& l : f.log().lines()) status_lines += l.text.find("status: ") != std::string::npos;
    EXPECT_EQ(status_lines, c.status_line ? 1 : 0) << plain;
    if (c.status_line) {
      EXPECT_TRUE(f.logged(c.status_line)) << plain;
    }
  }
}

// Two scenes are loaded, and then a level is lost in the second, so the report and the log hold
// real event traffic when they are searched. The key must appear neither in the whole report
// written out as text nor in any log line.
TEST(AnalyticsIntegration, StartsOnceWithTheUsersPropertiesAndNeverShowsTheKey) {
  LevelFixture f(scene_list());
  f.load("Level1");
  f.run(0.1);
  f.load("Level2");
  f.run(0.1);
  f.gm().currentbullets = 0;
  f.gm().verify();
  const nlohmann::json report = f.analytics().report();
  EXPECT_EQ(report["state"], "recording");
  EXPECT_EQ(report["user"], (nlohmann::json{{"age", 36}, {"gender", "female"}, {"location_reporting", true}}));
  int starts = 0;
  for (const auto& c : report["calls"]) starts += c.value("call", "") == "start";
  EXPECT_EQ(starts, 1) << "a second scene finds the service started";
  EXPECT_EQ(report.dump().find(test::kTestAnalyticsKey), std::string::npos);
  for (const auto& l : f.log().lines()) EXPECT_EQ(l.text.find(test::kTestAnalyticsKey), std::string::npos) << l.text;
}

}  // namespace
}  // namespace qv::game
