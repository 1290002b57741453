// The level-select map: which buttons are playable, their numbers, locks and stars, for the
// store states that matter; its level buttons behind the loading screen; the continue button;
// the "next level" target of a level's button.

#include <gtest/gtest.h>

#include <map>

#include "menus/OnClickLevel.h"
#include "platform/core/HeadlessRun.h"
#include "menus/SetSceneName.h"
#include "support/MenuFixture.h"

namespace qv::test {
namespace {

// Tests the level map and its buttons on small scenes written as JSON text, which MenuFixture
// loads by name. A test stores stars under keys such as "Level2", then loads the scene, where
// LoadLevel dresses the listed buttons from the store; the order matters, because the stars are
// read as the scene starts. Clicks then go through OnClickLevel, which puts up a loading screen
// before the scene changes, so tests look at that screen first and run on to the new scene after.
// The continue tests link a SetSceneName button to an OnClickLevel button and check which level it
// is given.
std::string level_button(int n) {
  const std::string name = "Level" + std::to_string(n);
  // The text starts with a comma because it is appended after other canvas children. The designed
  // values (a "?" for the number, half-transparent colour, no scene name) differ from what the map
  // should set, so a button left undressed is noticed.
  return R"(, {"name": ")" + name + R"(", "components": [{"type": "UiFrame"},
      {"type": "UiPicture", "fields": {"sprite": "art/ui/level_button_locked.svg", "color": [1, 1, 1, 0.5]}},
      {"type": "PushButton", "fields": {"on_click": [{"target": ".", "component": "OnClickLevel", "method": "OnClicklvl"}]}},
      {"type": "OnClickLevel", "fields": {"textLevel": "./Number", "imgLock": "./Lock", "rating": "./Stars"}}],
    "children": [
      {"name": "Number", "components": [{"type": "TextLabel", "fields": {"text": "?"}}]},
      {"name": "Lock", "components": [{"type": "UiPicture", "fields": {"sprite": "art/ui/lock.svg"}}]},
      {"name": "Stars", "components": [{"type": "UiPicture", "fields": {"sprite": "art/ui/stars_0.svg"}}]}]})";
}

// The order of the list ties buttons to levels: the first entry of LevelBtn is level 1. The
// picture lists work by position too: the locked background comes before the open one, and the
// first Rating picture stands for one star.
std::string map_scene(int buttons) {
  std::string canvas, list;
  for (int n = 1; n <= buttons; ++n) {
    canvas += level_button(n);
    // The list is a bare array, so only entries after the first bring a comma, unlike the canvas
    // children, which each carry their own.
    list += std::string(n > 1 ? ", " : "") + "\"Canvas/Level" + std::to_string(n) + "\"";
  }
  return menu_scene(canvas, R"(, {"name": "Map", "components": [{"type": "LoadLevel", "fields": {"LevelBtn": [)" + list + R"(],
      "imgIsEnabledOrNo": ["art/ui/level_button_locked.svg", "art/ui/level_button.svg"],
      "Rating": ["art/ui/stars_1.svg", "art/ui/stars_2.svg", "art/ui/stars_3.svg"]}}]})");
}

// The look of button n: "L" locked, "P" playable with its designed star picture, "1".."3"
// completed with that many stars.
void expect_button(MenuFixture& f, int n, char look) {
  const std::string b = "Canvas/Level" + std::to_string(n);
  SCOPED_TRACE(b + " expected " + look);
  const bool locked = look == 'L';
  EXPECT_EQ(f.get<PushButton>(b).interactable(), !locked);
  EXPECT_EQ(f.sprite(b), locked ? "art/ui/level_button_locked.svg" : "art/ui/level_button.svg");
  EXPECT_EQ(f.get<TextLabel>(b + "/Number").enabled(), !locked);
  // A locked button's label is both switched off and emptied, so the designed "?" must be gone as
  // well.
  EXPECT_EQ(f.text(b + "/Number"), locked ? "" : std::to_string(n));
  EXPECT_EQ(f.get<UiPicture>(b + "/Lock").enabled(), locked);
  EXPECT_EQ(f.get<UiPicture>(b + "/Stars").enabled(), !locked);
  // The star picture is compared only for open buttons; on a locked one it is switched off, so its
  // sprite doesn't matter.
  if (look >= '1' && look <= '3') {
    EXPECT_EQ(f.sprite(b + "/Stars"), std::string("art/ui/stars_") + look + ".svg");
  }
  if (look == 'P') {
    EXPECT_EQ(f.sprite(b + "/Stars"), "art/ui/stars_0.svg");
  }
}

TEST(LevelMap, DressesButtonsFromTheStoredStars) {
  struct Case {
    const char* name;
    int buttons;
    std::vector<std::pair<int, int>> stars;  // level, stored stars
    std::string looks;                       // button 1 onward
  };
  // A level is open if it has stars or the level before it has. Level 1 has none before it and
  // opens on its own only while no level is won: with just level 2 won the looks are "L2PLL", so
  // level 1 is locked, 2 shows two stars and 3 is playable.
  const Case cases[] = {
      {"empty store", 6, {}, "PLLLLL"},
      {"levels 1 to 5 won", 8, {{1, 3}, {2, 1}, {3, 2}, {4, 3}, {5, 3}}, "31233PLL"},
      {"levels 1 and 3 won, 2 not", 6, {{1, 2}, {3, 1}}, "2P1PLL"},
      {"level 2 won, 1 not", 5, {{2, 2}}, "L2PLL"},
      {"a rating of 0 stays not completed", 4, {{1, 0}}, "PLLL"},
      {"stars beyond 3 keep the designed picture", 3, {{1, 7}}, "XPL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f({{"MainLevel", map_scene(c.buttons)}});
    for (const auto& [level, s] : c.stars) f.prefs().set_int("Level" + std::to_string(level), s);
    f.load("MainLevel");
    for (int n = 1; n <= c.buttons; ++n) {
      const char look = c.looks[static_cast<size_t>(n - 1)];
      // X stands for level 1 with seven stars. It counts as won, so level 2 opens, but Rating has
      // pictures for one to three stars only and the designed one stays.
      if (look == 'X') {
        EXPECT_TRUE(f.get<PushButton>("Canvas/Level1").interactable());
        EXPECT_EQ(f.sprite("Canvas/Level1/Stars"), "art/ui/stars_0.svg");
        continue;
      }
      expect_button(f, n, look);
    }
    // Locked and playable backgrounds are fully opaque; completed ones keep their colour.
    EXPECT_FLOAT_EQ(f.get<UiPicture>("Canvas/Level" + std::to_string(c.buttons)).color.a, 1.0f);
  }
}

TEST(LevelMap, TheLastLevelUnlocksNothingFurther) {
  MenuFixture f({{"MainLevel", map_scene(82)}});
  f.prefs().set_int("Level82", 3);
  f.prefs().set_int("Level83", 2);  // a level the map has no button for is ignored
  f.load("MainLevel");
  expect_button(f, 82, '3');
  expect_button(f, 81, 'L');
  // Level 1 is locked here because another level is won; it would be playable in an empty store.
  expect_button(f, 1, 'L');
  // The scene text gives the button no target, so this name was filled in when the map was
  // dressed.
  EXPECT_EQ(f.get<game::OnClickLevel>("Canvas/Level82").sceneName, "Level82");
}

TEST(LevelMap, TheRunReportShowsWhatEachButtonShows) {
  MenuFixture f({{"MainLevel", map_scene(3)}});
  // Two stars on level 1 make the looks "2PL", so one report covers a completed, a playable and a
  // locked button.
  f.prefs().set_int("Level1", 2);
  f.load("MainLevel");
  const nlohmann::json report = build_report(f.rt());
  std::map<std::string, nlohmann::json> by_path;
  for (const auto& o : report["objects"]) by_path[o["path"].get<std::string>()] = o;
  EXPECT_EQ(by_path["Canvas/Level1"]["interactable"], true);
  EXPECT_EQ(by_path["Canvas/Level1/Stars"]["sprite"], "art/ui/stars_2.svg");
  EXPECT_EQ(by_path["Canvas/Level2/Number"]["text"], "2");
  EXPECT_EQ(by_path["Canvas/Level3"]["interactable"], false);
  EXPECT_EQ(by_path["Canvas/Level3"]["sprite"], "art/ui/level_button_locked.svg");
  EXPECT_TRUE(by_path["Canvas/Level3/Number"]["text"].is_null()) << "a switched-off label shows nothing";
  EXPECT_TRUE(by_path["Canvas/Level3/Stars"]["sprite"].is_null());
  EXPECT_FALSE(by_path["Canvas/Level3/Lock"]["sprite"].is_null());
}

std::vector<std::pair<std::string, std::string>> map_and_levels() {
  return {{"MainLevel", map_scene(3)}, {"Level1", menu_scene("")}, {"Level2", menu_scene("")}, {"Level3", menu_scene("")}};
}

TEST(LevelMap, ALevelButtonOpensItsLevelBehindTheLoadingScreen) {
  MenuFixture f(map_and_levels());
  f.prefs().set_text("SOUND", "ON");
  // Level 2 can only be tapped because level 1 is won.
  f.prefs().set_int("Level1", 2);
  f.load("MainLevel");
  ASSERT_TRUE(f.click("Canvas/Level2"));
  EXPECT_EQ(f.plays("click"), 1);
  ASSERT_EQ(f.count_named("Loading Screen"), 1);
  SceneObject* screen = f.named("Loading Screen").front();
  EXPECT_EQ(screen->parent()->name(), "Canvas");
  EXPECT_FLOAT_EQ(screen->local_scale().x, 1.5f);

  // The player taps again before the scene has changed: nothing more happens.
  f.click("Canvas/Level2");
  // Called directly on another button, so no covering screen can stop it: the guard against a
  // second load has to hold across buttons, not just for the one tapped.
  f.get<game::OnClickLevel>("Canvas/Level1").OnClicklvl();
  EXPECT_EQ(f.count_named("Loading Screen"), 1);
  EXPECT_EQ(f.plays("click"), 1);

  f.run_until_scene("Level2");
  EXPECT_EQ(f.rt().active_scene_name(), "Level2");
  // A load still queued by the extra taps would show up within these frames.
  f.frames(3);
  EXPECT_EQ(f.rt().active_scene_name(), "Level2") << "no second load follows";
  EXPECT_EQ(f.count_named("Loading Screen"), 0);

  std::vector<std::string> seen;
  for (const auto& call : f.analytics_calls())
    if (call.value("name", "").rfind("Level Played", 0) == 0) seen.push_back(call["call"].get<std::string>() + " " + call["name"].get<std::string>());
  // The order counts as well: the timed event must be started before it is ended, and each call is
  // made once.
  EXPECT_EQ(seen, (std::vector<std::string>{"event Level Played", "timed_event Level Played Event Params Timed",
                                            "end_timed_event Level Played Event Params Timed"}));
  for (const auto& call : f.analytics_calls())
    if (call["call"] == "timed_event") {
      EXPECT_EQ(call["params"].dump(), R"([["Level","Level2"]])");
    }
  EXPECT_EQ(f.lines("Level Played Event Params Timedstatus: Recorded"), 1);
}

TEST(LevelMap, BackAndExitOpenTheMenuAndTheMap) {
  struct Case {
    const char* from;
    bool back;  // Back() to the menu, else Exit() to the map
    const char* opened;
    float scale;  // of the loading screen
  };
  // The loading screen is enlarged to 1.5 only when it opens on the map; from a level it keeps its
  // own size, whichever way the player leaves.
  const Case cases[] = {{"MainLevel", true, "index", 1.5f}, {"Level2", true, "index", 1.0f}, {"Level2", false, "MainLevel", 1.0f}};
  const std::string nav = R"(, {"name": "Nav", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}, {"type": "PushButton"}, {"type": "OnClickLevel"}]})";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.opened);
    std::vector<std::pair<std::string, std::string>> scenes = {{"index", menu_scene("")}, {"MainLevel", menu_scene(nav)}, {"Level2", menu_scene(nav)}};
    MenuFixture f(scenes);
    f.load(c.from);
    auto& button = f.get<game::OnClickLevel>("Canvas/Nav");
    c.back ? button.Back() : button.Exit();
    ASSERT_EQ(f.count_named("Loading Screen"), 1);
    EXPECT_FLOAT_EQ(f.named("Loading Screen").front()->local_scale().x, c.scale);
    f.run_until_scene(c.opened);
    EXPECT_EQ(f.rt().active_scene_name(), c.opened);
  }
}

TEST(LevelMap, ASceneWithoutACanvasStillChanges) {
  // With no Canvas there is nothing to hang the loading screen on, and the change of scene must
  // not depend on it. The target is written in by hand, since no map dresses this button.
  const std::string bare = R"([{"name": "Go", "components": [{"type": "PushButton"}, {"type": "OnClickLevel", "fields": {"sceneName": "Level1"}}]}])";
  MenuFixture f({{"Bare", bare}, {"Level1", menu_scene("")}});
  f.load("Bare");
  f.get<game::OnClickLevel>("Go").OnClicklvl();
  f.run_until_scene("Level1");
  EXPECT_EQ(f.rt().active_scene_name(), "Level1");
}

TEST(LevelMap, AMissingSceneTakesTheLoadingScreenAwayAgain) {
  // Level1 is deliberately not among the scenes, so the load that the click asks for has to fail.
  MenuFixture f({{"MainLevel", map_scene(2)}});
  f.load("MainLevel");
  ASSERT_TRUE(f.click("Canvas/Level1"));
  f.frames(2);
  EXPECT_EQ(f.rt().active_scene_name(), "MainLevel");
  EXPECT_EQ(f.count_named("Loading Screen"), 0);
  // A click that lands again shows that the failed load also released the guard against repeated
  // taps.
  EXPECT_TRUE(f.click("Canvas/Level1")) << "the map still answers";
}

// Makes two buttons: Continue, whose SetSceneName picks a level, and Next, the linked button that
// receives the name and opens it. An add of -1 asks for the last level played when Continue is
// clicked; 0 or more is counted from the number of the current scene as it starts.
std::string continue_button(int add, const std::string& target_scene = "") {
  return R"(, {"name": "Continue", "components": [{"type": "UiFrame"}, {"type": "UiPicture"},
      {"type": "PushButton", "fields": {"on_click": [{"target": ".", "component": "SetSceneName", "method": "onclick"}]}},
      {"type": "SetSceneName", "fields": {"Addlevelnumber": )" + std::to_string(add) + R"(, "onclicklevel": "Canvas/Next"}}]},
    {"name": "Next", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}, {"type": "PushButton", "fields": {"on_click": [{"target": ".", "component": "OnClickLevel", "method": "OnClicklvl"}]}},
      {"type": "OnClickLevel", "fields": {"sceneName": ")" + target_scene + R"("}}]})";
}

TEST(LevelMap, ContinueOpensTheLastLevelPlayed) {
  struct Case {
    const char* stored;  // "Lastplayed", or null for none
    const char* opened;
  };
  for (const Case c : {Case{nullptr, "Level1"}, Case{"Level3", "Level3"}}) {
    SCOPED_TRACE(c.opened);
    auto scenes = map_and_levels();
    scenes.insert(scenes.begin(), {"index", menu_scene(continue_button(-1))});
    MenuFixture f(scenes);
    if (c.stored) f.prefs().set_text("Lastplayed", c.stored);
    f.load("index");
    ASSERT_TRUE(f.click("Canvas/Continue"));
    // The chosen level's name is also written to the log, once per click.
    EXPECT_EQ(f.lines(c.opened), 1);
    EXPECT_EQ(f.count_named("Loading Screen"), 1);
    f.run_until_scene(c.opened);
    EXPECT_EQ(f.rt().active_scene_name(), c.opened);
  }
}

TEST(LevelMap, ALevelsButtonTargetsALevelFurtherOn) {
  struct Case {
    const char* scene;
    int add;
    const char* target;  // the linked button's target after the scene started
  };
  // Level12 plus 1 gives Level13, and plus 0 its own name. The designed target stays for -1, which
  // sets nothing at the start, for a scene name without a number, and for 2147483647, where adding
  // 1 would overflow an int.
  const Case cases[] = {{"Level12", 1, "Level13"}, {"Level12", 0, "Level12"}, {"Level12", -1, "designed"},
                        {"Bonus", 1, "designed"}, {"Level2147483647", 1, "designed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " + " + std::to_string(c.add));
    MenuFixture f({{c.scene, menu_scene(continue_button(c.add, "designed"))}, {"Level13", menu_scene("")}});
    f.load(c.scene);
    EXPECT_EQ(f.get<game::OnClickLevel>("Canvas/Next").sceneName, c.target);
  }
  // The table checks only the name that is set; this run clicks the linked button to show that the
  // name really opens the level.
  MenuFixture f({{"Level12", menu_scene(continue_button(1))}, {"Level13", menu_scene("")}});
  f.load("Level12");
  ASSERT_TRUE(f.click("Canvas/Next"));
  EXPECT_FLOAT_EQ(f.named("Loading Screen").front()->local_scale().x, 1.0f) << "unscaled outside the map";
  f.run_until_scene("Level13");
  EXPECT_EQ(f.rt().active_scene_name(), "Level13");
}

}  // namespace
}  // namespace qv::test
