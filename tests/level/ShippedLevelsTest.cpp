// The shipped levels through the headless runner's session: Level1's tutorial demo and the
// reference solutions of the next levels win them,
// and five arrows that kill nothing lose it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/core/HeadlessRun.h"
#include "platform/store/PreferenceStore.h"
#include "support/Solutions.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

// Plays whole levels from timed input and judges them by the session's JSON report instead of by
// the objects in the scene. A ShippedLevel prepares the environment and builds the session, then
// play() loads a scene, runs it up to a given time and returns the report, which two helpers
// search for analytics calls and shown interstitials. Input is either a recorded solution or a
// timeline the test writes to a temporary file. Preferences a test needs have to be set between
// building the ShippedLevel and calling play().
const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
const char* kKey = "QV7SHIPPEDKEY0123456";

// A session on the shipped content with a known analytics key and no user settings file.
class ShippedLevel {
 public:
  // Loads the timeline from a file, if one is given, and hands over to the other constructor;
  // without a path the level runs with no input.
  explicit ShippedLevel(const std::optional<std::string>& input) : ShippedLevel(input ? std::optional(InputTimeline::load(*input, {"ad"})) : std::nullopt) {}
  explicit ShippedLevel(std::optional<InputTimeline> timeline) {
    // Both variables have to be in place before the GameSession is built below.
    setenv("ANALYTICS_API_KEY", kKey, 1);
    setenv("XDG_CONFIG_HOME", settings_.dir().c_str(), 1);
    SessionOptions o;
    o.content_dir = kContent;
    o.echo_log = false;
    o.timeline = std::move(timeline);
    session_ = std::make_unique<GameSession>(std::move(o));
  }
  ~ShippedLevel() {
    unsetenv("ANALYTICS_API_KEY");
    unsetenv("XDG_CONFIG_HOME");
  }
  GameSession& session() { return *session_; }
  // The second argument is the time on the session's clock to stop at, and frames are a fixed
  // sixtieth of a second, so a run can be repeated.
  nlohmann::json play(const std::string& scene, double until) {
    session_->runtime().load_scene_now(scene);
    run_for(session_->runtime(), until, 1.0 / 60.0);
    return session_->report();
  }

 private:
  test::TempContent settings_;
  // Declared after settings_ and therefore destroyed before it, so the settings directory outlives
  // the session.
  std::unique_ptr<GameSession> session_;
};

std::vector<nlohmann::json> calls_named(const nlohmann::json& report, const std::string& name) {
  std::vector<nlohmann::json> out;
  // Keeps the calls in the report's order, which lets a test take the first one as the start of a
  // timed event.
  for (const auto& c : report["analytics"]["calls"])
    if (c.value("name", "") == name) out.push_back(c);
  return out;
}

int interstitials_shown(const nlohmann::json& report) {
  int n = 0;
  // The history holds other entries and other ad formats as well; an interstitial counts once, at
  // its "opened" event.
  for (const auto& h : report["ads"]["history"]) n += h.value("what", "") == "event" && h.value("event", "") == "opened" &&
                                                      h.value("format", "") == "interstitial";
  return n;
}

TEST(ShippedLevels, Level1sDemoAndTheSolutionsOfLevels2And3WinWithThreeStars) {
  for (const std::string level : {"Level1", "Level2", "Level3"}) {
    ShippedLevel run(level == "Level1" ? InputTimeline::load(kContent + "/scenes/Level1.demo.json", {"ad"}) : test::shipped_solution(level));
    const nlohmann::json r = run.play(level, 20.0);
    const nlohmann::json& l = r["level"];
    EXPECT_EQ(l["WinWindow"], true) << level;
    EXPECT_EQ(l["LoseWindow"], false) << level;
    EXPECT_EQ(l["HitedEnemies"], l["MaxEnemy"]) << level;
    EXPECT_EQ(l["stars_shown"], 3) << level;
    EXPECT_EQ(l["laddoo_label"], "LADDOOS EARNED: 50") << level;
    EXPECT_EQ(r["store"][level]["value"], 3) << level;
    EXPECT_EQ(r["store"]["Coins"]["value"], 250) << level << ": the first 200 and a first three-star win";
    const auto timed = calls_named(r, "Level Win Event Params Timed");
    ASSERT_EQ(timed.size(), 2u) << level << ": the timed event and its end";
    // The parameters are an ordered list of pairs, not an object, so the level has to come before
    // the rate.
    EXPECT_EQ(timed[0]["params"], nlohmann::json::parse(R"([["Level", ")" + level + R"("], ["Rate", "3"]])")) << level;
    EXPECT_EQ(timed[0]["status"], "Recorded") << level;
    EXPECT_EQ(calls_named(r, "Level Win").size(), 1u) << level;
    EXPECT_EQ(interstitials_shown(r), level == "Level2" ? 1 : 0) << level << ": only even levels follow a win with one";
  }
}

TEST(ShippedLevels, FiveArrowsThatKillNothingLose) {
  test::TempContent input;
  std::string events;
  for (int i = 0; i < 5; ++i) {
    // The shots start at 6, 8.5, 11, 13.5 and 16 seconds, each held for half a second. The last is
    // released at 16.5, which leaves 3.5 seconds for the loss before the run stops at 20.
    const double t = 6.0 + 2.5 * i;
    events += std::string(i ? ", " : "") + R"({"t": )" + std::to_string(t) + R"(, "pointer": "down", "world": [-7.6, 3.3]}, {"t": )" +
              std::to_string(t + 0.5) + R"(, "pointer": "up"})";
  }
  input.write("miss.json", R"({"events": [)" + events + "]}");
  for (const bool showadds : {false, true}) {
    for (const std::string level : {"Level1", "Level3"}) {
      ShippedLevel run((input.dir() / "miss.json").string());
      run.session().prefs().set_text("Tutorial", "Complete");  // the misses are for the level, not Level1's tutorial
      // Even "no" turns the interstitial off, because the key's presence decides and not its
      // value.
      if (showadds) run.session().prefs().set_text("showadds", "no");
      const nlohmann::json r = run.play(level, 20.0);
      const nlohmann::json& l = r["level"];
      const std::string where = level + (showadds ? " with showadds" : "");
      EXPECT_EQ(l["LoseWindow"], true) << where;
      EXPECT_EQ(l["WinWindow"], false) << where;
      EXPECT_EQ(l["currentbullets"], 0) << where;
      EXPECT_EQ(l["GameEnd"], true) << where;
      EXPECT_EQ(l["_no_losstime"], 1) << where;
      EXPECT_EQ(l["_Levelname"], level) << where;
      const auto timed = calls_named(r, "Level Ended Event Params Timed");
      ASSERT_FALSE(timed.empty()) << where;
      // Nothing was hit, so the enemies remaining are all of the level's, sent as text.
      EXPECT_EQ(timed[0]["params"][1], nlohmann::json::parse(R"(["Enemies Remaining", ")" + std::to_string(l["MaxEnemy"].get<int>()) + R"("])"))
          << where;
      // Both levels are odd, where a win shows no interstitial; a loss shows one all the same.
      EXPECT_EQ(interstitials_shown(r), showadds ? 0 : 1) << where;
      // Searches the whole report as text, so the key is found in whatever field it might turn up.
      EXPECT_EQ(r.dump().find(kKey), std::string::npos) << where << ": the analytics key never shows";
    }
  }
}

TEST(ShippedLevels, TheLoseWindowsArrowOfferRefillsThroughAWatchedAd) {
  test::TempContent input;
  std::string events;
  for (int i = 0; i < 5; ++i) {
    const double t = 6.0 + 2.5 * i;
    // Each shot ends with a comma here, because the ad events always follow in the same list.
    events += R"({"t": )" + std::to_string(t) + R"(, "pointer": "down", "world": [-7.6, 3.3]}, {"t": )" + std::to_string(t + 0.5) +
              R"(, "pointer": "up"}, )";
  }
  // The interstitial after the loss is closed once it offers its close button; then the offer.
  input.write("refill.json", R"({"events": [)" + events + R"({"t": 18.5, "ad": "close"}, {"t": 24, "ad": "close"},
    {"t": 25, "click": "Canvas/LoseWindow/MoreArrows"}, {"t": 26, "ad": "watch"}, {"t": 26.5, "ad": "close"}]})");
  ShippedLevel run((input.dir() / "refill.json").string());
  run.session().prefs().set_text("Tutorial", "Complete");
  // The rewarded ad is closed at 26.5 and play resumes a second after the refill, so at 28 GameEnd
  // must be false again.
  const nlohmann::json r = run.play("Level1", 28.0);
  const nlohmann::json& l = r["level"];
  EXPECT_EQ(l["LoseWindow"], false);
  EXPECT_EQ(l["currentbullets"], 5);
  EXPECT_EQ(l["GameEnd"], false);
  bool refused_close_logged = false;
  // Events are numbered from 0: five shots of two events each take 0 to 9, so 10 is the close at
  // 18.5 seconds. It comes too early and is refused, which is why the timeline closes the ad again
  // at 24.
  for (const auto& line : r["log"])
    refused_close_logged |= line["line"].get<std::string>().find("/events/10: the ad on screen offers no close button yet") != std::string::npos;
  EXPECT_TRUE(refused_close_logged);
}

}  // namespace
}  // namespace qv::game
