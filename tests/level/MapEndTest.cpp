// The end of the map, on the shipped content: with every level before the last won, the map offers
// the last one; winning it with its reference solution shows the win window, whose Next opens the
// map (there is no level after it), and the map then shows every level's stars, each button and its
// stars on screen at the shapes players use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/GameSession.h"
#include "level/LevelName.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiPicture.h"
#include "platform/render/PushButton.h"
#include "platform/store/PreferenceStore.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

// Runs whole game sessions on the real content directory, with the stars of earlier levels written
// to the store instead of being played for. The last level's number is taken from the build list,
// and loops and expectations are derived from it, so the tests follow the content when levels are
// added. A test builds a Session, fills its store, loads a scene and runs frames before it looks
// at the objects; the store has to be filled before the load. The fixture must have set the
// settings directory by the time a Session is built.
const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
constexpr double kFrame = 1.0 / 60.0;

// A file that cannot be opened reads as empty input, on which parse() throws, so a wrong path
// fails the test here.
nlohmann::json read(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The highest level number of the build list: the map's last button.
int last_level() {
  int last = 0;
  const nlohmann::json build = read(kContent + "/build.json");
  // Names without a level number, such as the map's, are passed over. The highest number counts,
  // not the last entry, so the list may be in any order.
  for (const auto& s : build["scenes"])
    if (const auto n = level_number(s.get<std::string>())) last = std::max(last, *n);
  return last;
}

// A store's stars for level n, varied so a button showing another level's stars is caught.
int stars_for(int n) { return 1 + n % 3; }

struct Session {
  explicit Session(Vec2 screen, const nlohmann::json& events = nlohmann::json::array()) {
    SessionOptions o;
    o.content_dir = kContent;
    o.echo_log = false;
    o.screen = screen;
    // Without events the timeline stays unset and the session runs with no input, which is enough
    // for the tests that just look at the map.
    if (!events.empty()) o.timeline = InputTimeline::parse(nlohmann::json{{"events", events}}, "the last level's solution", {"ad"});
    session = std::make_unique<GameSession>(std::move(o));
  }
  Runtime& rt() { return session->runtime(); }
  SceneObject& at(const std::string& path) {
    SceneObject* o = rt().find_path(path);
    // Throws with the path, so a missing object is named in the test's failure and callers can use
    // the reference without a check.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::string stars_sprite(int n) { return at("Canvas/Level" + std::to_string(n) + "/Stars").get_component<UiPicture>()->sprite.path; }
  std::unique_ptr<GameSession> session;
};

class MapEnd : public ::testing::Test {
 protected:
  // Keeps the player's own settings out of the test and has to happen before a Session is built,
  // which SetUp() ensures.
  void SetUp() override { setenv("XDG_CONFIG_HOME", settings_.dir().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  test::TempContent settings_;
};

TEST_F(MapEnd, WithEveryLevelBeforeItWonTheMapOffersTheLastLevel) {
  const int last = last_level();
  // The tests look at the level before the last one too, so there must be at least two.
  ASSERT_GE(last, 2);
  Session s({1920, 1080});
  // Level1 gets 2 stars, Level2 3, Level3 1, and so on in turn. None gets 0, which is what the
  // unplayed last level must show.
  for (int n = 1; n < last; ++n) s.session->prefs().set_int(level_scene_name(n), stars_for(n));
  s.rt().load_scene_now("MainLevel");
  run_for(s.rt(), 0.5, kFrame);
  auto* button = s.at("Canvas/Level" + std::to_string(last)).get_component<PushButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->interactable()) << "Level" << last << " is playable once the one before it is won";
  EXPECT_FALSE(s.at("Canvas/Level" + std::to_string(last) + "/Lock").get_component<UiPicture>()->enabled());
  EXPECT_EQ(s.stars_sprite(last), "art/ui/stars_0.svg");
  EXPECT_EQ(s.stars_sprite(last - 1), "art/ui/stars_" + std::to_string(stars_for(last - 1)) + ".svg");
}

TEST_F(MapEnd, WinningTheLastLevelAndPressingNextOpensTheMapWithEveryLevelsStars) {
  const int last = last_level();
  const std::string level = level_scene_name(last);
  const nlohmann::json solutions = read(kContent + "/solutions/" + level + ".json");
  const nlohmann::json& g = solutions["groups"]["1"];
  // The solution's pointer events belong to the screen size it was recorded with, so the session
  // takes that size.
  const Vec2 screen{g["screen"][0].get<float>(), g["screen"][1].get<float>()};
  Session s(screen, g["events"]);
  for (int n = 1; n < last; ++n) s.session->prefs().set_int(level_scene_name(n), stars_for(n));
  s.rt().load_scene_now(level);
  // Uses the solution's own frame step, since another step could change how the shots play out;
  // the two extra seconds let the win settle.
  run_for(s.rt(), g["won_at"].get<double>() + 2.0, solutions["frame_dt"].get<double>());
  ASSERT_TRUE(s.at("Canvas/WinWindow").active_in_hierarchy()) << level << " is won by its solution";
  EXPECT_EQ(s.session->prefs().get_int(level), 3);

  auto* next = s.at("Canvas/WinWindow/Next").get_component<PushButton>();
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(next->interactable());
  next->click();
  // A limit on the unscaled clock, so that the loop ends even if the scene never changes; the
  // check after it then reports that.
  const double until = s.rt().unscaled_time() + 5.0;
  while (s.rt().active_scene_name() == level && s.rt().unscaled_time() < until) s.rt().run_frame(kFrame);
  ASSERT_EQ(s.rt().active_scene_name(), "MainLevel") << "there is no level after " << level;
  // run_for() takes the time to stop at, not a duration, hence the current time is added.
  run_for(s.rt(), s.rt().unscaled_time() + 0.5, kFrame);
  for (int n = 1; n <= last; ++n) {
    SCOPED_TRACE("Level" + std::to_string(n));
    EXPECT_TRUE(s.at("Canvas/Level" + std::to_string(n)).get_component<PushButton>()->interactable());
    // The last level's 3 stars come from the win just played, the others from the store filled
    // above.
    EXPECT_EQ(s.stars_sprite(n), "art/ui/stars_" + std::to_string(n == last ? 3 : stars_for(n)) + ".svg");
  }
  EXPECT_EQ(s.rt().find_path("Canvas/Level" + std::to_string(last + 1)), nullptr) << "the map ends with the last level";
}

TEST_F(MapEnd, WithEveryLevelWonEachButtonAndItsStarsStayOnScreen) {
  const int last = last_level();
  // Three shapes, from 4:3 over 16:9 to the wide 20:9, where a layout fitted to one could run off
  // the edge of another.
  for (const Vec2 screen : {Vec2{1024, 768}, Vec2{1920, 1080}, Vec2{2400, 1080}}) {
    const std::string where = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    Session s(screen);
    for (int n = 1; n <= last; ++n) s.session->prefs().set_int(level_scene_name(n), stars_for(n));
    s.rt().load_scene_now("MainLevel");
    run_for(s.rt(), 1.0, kFrame);
    int seen = 0;
    for (const UiItem& i : UiLayout::build(s.rt(), screen)) {
      const std::string& name = i.object->name();
      // A stars picture is judged by the button it sits on, so both go through the same filter and
      // the same edge check.
      const SceneObject* button = name == "Stars" ? i.object->parent() : i.object;
      if (!button || !level_number(button->name()) || button->parent() == nullptr || button->parent()->name() != "Canvas") continue;
      // Counts buttons but not their stars. Without the count, a map that laid out no buttons
      // would pass, as no rectangle would be checked.
      seen += name != "Stars";
      // Half a pixel of slack for rounding: a left edge at -0.4 passes, one at -0.6 is cut off.
      EXPECT_TRUE(i.rect.x0 >= -0.5f && i.rect.y0 >= -0.5f && i.rect.x1 <= screen.x + 0.5f && i.rect.y1 <= screen.y + 0.5f)
          << where << ": " << i.object->path() << " [" << i.rect.x0 << ", " << i.rect.y0 << " to " << i.rect.x1 << ", " << i.rect.y1
          << "] is cut off";
    }
    EXPECT_EQ(seen, last) << where << ": every level has its button on the map";
  }
}

}  // namespace
}  // namespace qv::game
