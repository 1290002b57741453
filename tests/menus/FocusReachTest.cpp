// Every button of the shipped menus, windows and dialogs can be reached with the keys or a pad
// on every screen shape: each is a focus stop (shown, on the screen, not covered), the arrows
// lead from where the focus starts to every stop, and an open panel keeps the focus to itself.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/render/PushButton.h"
#include "platform/render/UiFocus.h"

namespace qv::game {
namespace {

struct Screen {
  const char* scene;
  std::function<void(Runtime&)> open;  // brings up the panel under test, or nothing
  std::vector<std::string> buttons;   // every button the player must reach there
  bool back_key = false;              // the panel is the exit confirmation the back key brings up
  bool modal() const { return open || back_key; }
};

void run(Runtime& rt, double seconds) {
  const double until = rt.unscaled_time() + seconds;
  while (rt.unscaled_time() < until) rt.run_frame(1.0 / 50);
}

void show(Runtime& rt, const std::string& path) {
  SceneObject* o = rt.find_path(path);
  ASSERT_NE(o, nullptr) << path;
  o->set_active(true);
}

// The stops the arrows reach from `start`, by a walk over every direction from every stop.
std::set<std::string> reached(const Runtime& rt, PushButton* start) {
  std::set<std::string> seen;
  std::vector<PushButton*> todo{start};
  while (!todo.empty()) {
    PushButton* b = todo.back();
    todo.pop_back();
    if (!b || !seen.insert(b->object().path()).second) continue;
    for (FocusMove m : {FocusMove::up, FocusMove::down, FocusMove::left, FocusMove::right}) todo.push_back(UiFocusSystem::neighbour(rt, b, m));
  }
  return seen;
}

TEST(FocusReach, EveryButtonOfEveryMenuWindowAndDialogIsReachableOnEveryScreenShape) {
  const std::vector<Screen> screens = {
      {"index", nullptr, {"Canvas/Play", "Canvas/Hero", "Canvas/SettingsButton", "Canvas/Quit"}},
      {"index", [](Runtime& rt) { show(rt, "Canvas/Settings"); }, {"Canvas/Settings/Window/Sound", "Canvas/Settings/Window/Music", "Canvas/Settings/Window/EffectsVolumeSofter",
        "Canvas/Settings/Window/EffectsVolumeLouder", "Canvas/Settings/Window/MusicVolumeSofter", "Canvas/Settings/Window/MusicVolumeLouder",
        "Canvas/Settings/Window/Fullscreen", "Canvas/Settings/Window/ReducedMotion", "Canvas/Settings/Window/AimGuide",
        "Canvas/Settings/Window/Close"}},
      {"index", nullptr, {"Canvas/ConfirmScreen/Window/Yes", "Canvas/ConfirmScreen/Window/No"}, true},
      // A level opened straight away has no back key keeper (it comes from the menu): the same
      // confirmation, made as the keeper makes it.
      {"Level2", [](Runtime& rt) { rt.instantiate(TemplateRef{"ConfirmScreen"}, rt.find("Canvas")); },
       {"Canvas/ConfirmScreen/Window/Yes", "Canvas/ConfirmScreen/Window/No"}},
      {"MainLevel", nullptr, {"Canvas/Back", "Canvas/FreeLaddoos", "Canvas/Level1"}},
      {"Selection", nullptr, {"Canvas/Back", "Canvas/FreeLaddoos", "Canvas/Tarvik/Button", "Canvas/Pemla/Button", "Canvas/Dogro/Button"}},
      {"Selection", [](Runtime& rt) { show(rt, "Canvas/Confirm"); }, {"Canvas/Confirm/Window/Buy", "Canvas/Confirm/Window/Cancel"}},
      {"Selection", [](Runtime& rt) { show(rt, "Canvas/NotEnough"); }, {"Canvas/NotEnough/Window/Close"}},
      {"Level2", [](Runtime& rt) { show(rt, "ShopOverlay"); },
       {"ShopOverlay/Window/Resume", "ShopOverlay/Window/Retry", "ShopOverlay/Window/Map", "ShopOverlay/Window/Sound", "ShopOverlay/Window/Music"}},
      {"Level2", [](Runtime& rt) { show(rt, "Canvas/WinWindow"); },
       {"Canvas/WinWindow/Retry", "Canvas/WinWindow/Map", "Canvas/WinWindow/Next", "Canvas/WinWindow/DoubleLaddoos", "Canvas/WinWindow/Replay"}},
      {"Level2", [](Runtime& rt) { show(rt, "Canvas/LoseWindow"); },
       {"Canvas/LoseWindow/MoreArrows", "Canvas/LoseWindow/AutoShoot", "Canvas/LoseWindow/Retry", "Canvas/LoseWindow/Map",
        "Canvas/LoseWindow/Replay"}},
      // Lost twice in a row: the pause window offers the level's solution too.
      {"Level2",
       [](Runtime& rt) {
         GameManager::_no_losstime = 2;
         GameManager::_Levelname = "Level2";
         show(rt, "ShopOverlay");
       },
       {"ShopOverlay/Window/Resume", "ShopOverlay/Window/Retry", "ShopOverlay/Window/Map", "ShopOverlay/Window/Sound", "ShopOverlay/Window/Music",
        "ShopOverlay/Window/ShowSolution"}},
      {"Level1", nullptr, {"TutorialCanvas/Welcome/OK", "InLevelMenus/Pause"}},
  };
  for (Vec2 shape : {Vec2{1024, 768}, Vec2{1280, 800}, Vec2{1920, 1080}, Vec2{2400, 1080}}) {
    for (const Screen& s : screens) {
      SessionOptions so;
      so.content_dir = std::string(QV_SOURCE_DIR) + "/content";
      so.echo_log = false;
      so.screen = shape;
      if (s.back_key) so.timeline = InputTimeline::parse(nlohmann::json::parse(R"({"events": [{"t": 1.1, "key": "back"}]})"), "back key");
      GameSession session(std::move(so));
      Runtime& rt = session.runtime();
      rt.load_scene_now(s.scene);
      run(rt, 1.0);
      if (s.open) s.open(rt);
      if (s.modal()) run(rt, 0.2);
      const std::string where = std::string(s.scene) + (s.modal() ? " with " + s.buttons.front() + "'s panel" : "") + " at " +
                                std::to_string(static_cast<int>(shape.x)) + "x" + std::to_string(static_cast<int>(shape.y));
      // Interactable as a fresh player finds them (the map's later levels are locked, for one).
      std::vector<std::string> wanted;
      for (const auto& path : s.buttons) {
        SceneObject* o = rt.find_path(path);
        ASSERT_NE(o, nullptr) << path << " in " << where;
        auto* b = o->get_component<PushButton>();
        ASSERT_NE(b, nullptr) << path;
        if (b->interactable_flag()) wanted.push_back(path);
      }
      std::set<std::string> stops;
      for (PushButton* b : UiFocusSystem::stops(rt)) stops.insert(b->object().path());
      for (const auto& path : wanted) EXPECT_TRUE(stops.count(path)) << path << " is no focus stop in " << where;
      if (s.modal())
        for (const auto& path : stops)
          EXPECT_NE(std::find(s.buttons.begin(), s.buttons.end(), path), s.buttons.end()) << path << " is reachable under the panel in " << where;
      PushButton* start = rt.system<UiFocusSystem>()->focused();
      ASSERT_NE(start, nullptr) << "no focus in " << where;
      EXPECT_EQ(reached(rt, start), stops) << "the arrows do not lead from " << start->object().path() << " to every stop in " << where;
    }
  }
}

}  // namespace
}  // namespace qv::game
