// Modal windows are modal: from the menu into Level2 through the headless runner, the back key's
// confirmation takes every press on the screen, so no shot is fired and no button behind it
// answers; and the windows of the level's own canvas (win, lose) and the confirmation keep the
// pause button of the canvas above them from answering a press or its key and pad shortcuts (the
// focus's side is FocusReachTest's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/UiLayout.h"
#include "platform/store/PreferenceStore.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";

struct Press {
  double t;
  Vec2 at;       // screen pixels, bottom-left origin
  double hold;   // 0.1 a tap, 0.6 an aimed shot
};

// A quiet session on a screen of that size playing `events` (none: no timeline).
SessionOptions options(Vec2 screen, const nlohmann::json& events = nullptr) {
  SessionOptions o;
  o.content_dir = kContent;
  o.echo_log = false;
  o.screen = screen;
  if (!events.is_null()) o.timeline = InputTimeline::parse(nlohmann::json{{"events", events}}, "modal test", {"ad"});
  return o;
}

TEST(Modal, AfterTheBackKeyInALevelAPressAnywhereFiresNothing) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  for (const Vec2 screen : {Vec2{1920, 1080}, Vec2{1024, 768}, Vec2{2400, 1080}}) {
    const float w = screen.x, h = screen.y;
    // Centre, the four corners (the pause button stands top right), the hero's side, the edges.
    const std::vector<Press> presses = {
        {16.0, {w / 2, h / 2}, 0.6},      {17.0, {w - 20, h - 20}, 0.1}, {18.0, {20, 20}, 0.6},
        {19.0, {w - 20, 20}, 0.1},        {20.0, {20, h - 20}, 0.6},     {21.0, {w * 0.2f, h * 0.3f}, 0.6},
        {22.0, {w - 170, h - 60}, 0.1},   {23.0, {w * 0.8f, h * 0.5f}, 0.1}};
    nlohmann::json events = nlohmann::json::array();
    events.push_back({{"t", 0.5}, {"click", "Canvas/Play"}});
    events.push_back({{"t", 4.0}, {"click", "Canvas/Level2"}});
    events.push_back({{"t", 15.0}, {"key", "back"}});
    for (const Press& p : presses) {
      events.push_back({{"t", p.t}, {"pointer", "down"}, {"screen", {p.at.x, p.at.y}}});
      events.push_back({{"t", p.t + p.hold}, {"pointer", "up"}});
    }
    GameSession session(options(screen, events));
    session.prefs().set_int("Level1", 3);  // Level2 is open on the map
    Runtime& rt = session.runtime();
    rt.load_scene_now("index");
    run_for(rt, 14.5, 1.0 / 60.0);
    const std::string where = std::to_string(int(w)) + "x" + std::to_string(int(h));
    ASSERT_EQ(rt.active_scene_name(), "Level2") << where;
    ASSERT_NE(GameManager::m_instance.get(), nullptr);
    ASSERT_FALSE(GameManager::m_instance->GameEnd) << where << ": the countdown is over, so a press could shoot";
    run_for(rt, 25.0, 1.0 / 60.0);
    EXPECT_EQ(rt.active_scene_name(), "Level2") << where;
    EXPECT_EQ(GameManager::m_instance->currentbullets, 5) << where << ": no arrow was fired through the confirmation";
    EXPECT_EQ(rt.find("Arrow"), nullptr) << where;
    EXPECT_FALSE(rt.find_path("ShopOverlay")->active_self()) << where << ": the pause button behind it did not answer";
    EXPECT_NE(rt.find("ConfirmScreen"), nullptr) << where << ": and the confirmation is still up";
  }
  unsetenv("XDG_CONFIG_HOME");
}

// Where the pause button is drawn on a screen of that size, in the runner's screen points.
Vec2 pause_button_centre(Vec2 screen) {
  GameSession session(options(screen));
  Runtime& rt = session.runtime();
  rt.load_scene_now("Level2");
  rt.run_frame(1.0 / 60.0);
  for (const UiItem& item : UiLayout::current(rt))
    if (item.object->name() == "Pause" && item.button)
      return {(item.rect.x0 + item.rect.x1) / 2, (item.rect.y0 + item.rect.y1) / 2};
  ADD_FAILURE() << "no pause button in Level2";
  return {};
}

TEST(Modal, NoWindowLeavesThePauseButtonLiveBehindIt) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  struct Case {
    const char* window;
    std::function<void(GameManager&)> open;  // null: the back key opens it
  };
  const std::vector<Case> cases = {
      {"WinWindow", [](GameManager& gm) { gm.HitedEnemies = gm.MaxEnemy; gm.verify(); }},
      {"LoseWindow", [](GameManager& gm) { gm.currentbullets = 0; gm.verify(); }},
      {"ConfirmScreen", nullptr},
  };
  for (const Vec2 screen : {Vec2{1920, 1080}, Vec2{1024, 768}}) {
    const Vec2 pause = pause_button_centre(screen);
    for (const Case& c : cases) {
      const std::string where = c.window + std::string(" at ") + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
      nlohmann::json events = nlohmann::json::array();
      if (!c.open) events.push_back({{"t", 5.2}, {"key", "back"}});
      events.push_back({{"t", 6.0}, {"pointer", "down"}, {"screen", {pause.x, pause.y}}});
      events.push_back({{"t", 6.1}, {"pointer", "up"}});
      events.push_back({{"t", 6.5}, {"key", "p"}});
      events.push_back({{"t", 7.0}, {"pad", "start"}});
      GameSession session(options(screen, events));
      session.prefs().set_text("showadds", "no");  // no interstitial over the windows
      Runtime& rt = session.runtime();
      rt.load_scene_now("index");  // where the back key's keeper comes from
      rt.load_scene_now("Level2");
      run_for(rt, 5.0, 1.0 / 60.0);
      ASSERT_NE(GameManager::m_instance.get(), nullptr);
      if (c.open) c.open(*GameManager::m_instance);
      run_for(rt, 5.9, 1.0 / 60.0);
      const SceneObject* window = rt.find(c.window);
      ASSERT_TRUE(window && window->active_in_hierarchy()) << where << ": the window did not open";
      run_for(rt, 8.0, 1.0 / 60.0);
      EXPECT_FALSE(rt.find_path("ShopOverlay")->active_self()) << where << ": the pause button answered through the window";
      EXPECT_TRUE(window->active_in_hierarchy()) << where;
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
