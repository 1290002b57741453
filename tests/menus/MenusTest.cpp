// The main menu, the back key's exit confirmation, the settings toggles and the music rule, the
// "Music" object, and the shop overlay that pauses a level.

#include <gtest/gtest.h>

#include "menus/DontDestroy.h"
#include "menus/MenuClick.h"
#include "menus/SettingsActions.h"
#include "menus/ShopController.h"
#include "platform/audio/Speaker.h"
#include "support/MenuFixture.h"

namespace qv::test {
namespace {

// Each test writes small scenes as JSON text, loads them through its own MenuFixture, drives the
// components directly, by clicks or by the back key, and checks sprites, sounds, stored text or
// the scene reached. Preferences are stored before the load, because components read them as they
// start. The object fragments open with a comma, so they can only follow an element already in a
// list. This one is a bare array, spliced in as the value of selectedImages.
const char* kPortraits = R"(["art/ui/portrait_tarvik.svg", "art/ui/portrait_pemla.svg", "art/ui/portrait_dogro.svg"])";

// The "Canvas/..." paths in the fields must match the names given here, or the components would
// not find their targets. Settings starts inactive, so SettingsActions does not run its start step
// until settingsPanel() shows it; the first-run test relies on that.
std::string menu_objects() {
  return R"(, {"name": "Menu", "components": [{"type": "MenuClick", "fields": {"settingsScreen": "Canvas/Settings",
        "selectYourChar": "Canvas/Hero", "selectedImages": )" + std::string(kPortraits) + R"(}}]},
    {"name": "Hero", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}, {"type": "PushButton"}]},
    {"name": "Settings", "active": false, "components": [{"type": "SettingsActions", "fields": {
        "musicAction": "Canvas/Settings/Music", "SoundAction": "Canvas/Settings/Sound",
        "on": "art/ui/icon_sound_on.svg", "off": "art/ui/icon_sound_off.svg"}}],
      "children": [
        {"name": "Music", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}, {"type": "PushButton"}]},
        {"name": "Sound", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}, {"type": "PushButton"}]}]})";
}

// Passed as the second argument of menu_scene, which puts objects at the scene's root, beside the
// canvas and not under it; the shop test reaches its own as "Shop", without "Canvas/".
std::string keeper() { return R"(, {"name": "Keeper", "components": [{"type": "DontDestroy"}]})"; }

TEST(MainMenu, ShowsThePortraitOfTheStoredHero) {
  struct Case {
    const char* stored;  // null: fresh store
    const char* portrait;
  };
  // A name with "Ram" after it shows the portrait of the plain hero, so "PemlaRam" gives pemla. An
  // unknown name such as "Zork" falls back to tarvik's picture but stays in the store as it is;
  // only the fresh store gains "Tarvik".
  const Case cases[] = {{nullptr, "tarvik"}, {"Pemla", "pemla"}, {"PemlaRam", "pemla"}, {"DogroRam", "dogro"},
                        {"TarvikRam", "tarvik"}, {"Zork", "tarvik"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh");
    MenuFixture f({{"index", menu_scene(menu_objects())}});
    if (c.stored) f.prefs().set_text("Player", c.stored);
    f.load("index");
    EXPECT_EQ(f.sprite("Canvas/Hero"), std::string("art/ui/portrait_") + c.portrait + ".svg");
    EXPECT_EQ(f.prefs().get_text("Player"), c.stored ? c.stored : "Tarvik") << "only a missing name is written";
  }
}

TEST(MainMenu, ButtonsOpenTheirScenesScaled) {
  for (const std::string scene : {"MainLevel", "Selection"}) {
    SCOPED_TRACE(scene);
    MenuFixture f({{"index", menu_scene(menu_objects())}, {"MainLevel", menu_scene("")}, {"Selection", menu_scene("")}});
    f.prefs().set_text("SOUND", "ON");
    f.load("index");
    auto& menu = f.get<game::MenuClick>("Canvas/Menu");
    scene == "MainLevel" ? menu.Playgame() : menu.SelectCharacter();
    // The same call is repeated with no frame in between, so the first one must already block it:
    // one click sound and one Loading Screen are expected, not two.
    scene == "MainLevel" ? menu.Playgame() : menu.SelectCharacter();
    EXPECT_EQ(f.plays("click"), 1) << "the second tap meets the loading screen";
    ASSERT_EQ(f.count_named("Loading Screen"), 1);
    EXPECT_FLOAT_EQ(f.named("Loading Screen").front()->local_scale().x, 1.5f);
    f.run_until_scene(scene);
    EXPECT_EQ(f.rt().active_scene_name(), scene);
  }
}

TEST(BackKey, OneConfirmationAtTheScaleOfTheScene) {
  struct Case {
    const char* scene;
    float scale;
  };
  for (const Case c : {Case{"index", 1.0f}, Case{"MainLevel", 1.0f}, Case{"Level4", 0.4f}}) {
    SCOPED_TRACE(c.scene);
    // Only Start holds the keeper. The second scene has none, so the back key can be answered
    // there only if the object survived the scene change.
    MenuFixture f({{"Start", menu_scene("", keeper())}, {c.scene, menu_scene("")}});
    f.load("Start");
    f.rt().load_scene(c.scene);
    f.run_until_scene(c.scene);
    // The kept object takes the new scene's name on a frame after the change, so one frame runs
    // before the name is checked.
    f.frames(1);
    ASSERT_NE(game::DontDestroy::Instance(), nullptr);
    EXPECT_EQ(game::DontDestroy::Instance()->object().name(), c.scene) << "the kept object takes the scene's name";

    f.press_back();
    ASSERT_EQ(f.count_named("ConfirmScreen"), 1);
    SceneObject* confirm = f.named("ConfirmScreen").front();
    EXPECT_EQ(confirm->parent()->name(), "Canvas");
    EXPECT_FLOAT_EQ(confirm->local_scale().x, c.scale);
    EXPECT_EQ(f.lines("ConfirmScreenEsc Pressing......"), 1);

    f.press_back();
    EXPECT_EQ(f.count_named("ConfirmScreen"), 1) << "the shown confirmation blocks another";

    ASSERT_TRUE(f.click("Canvas/ConfirmScreen/Window/No"));
    f.frames(1);
    EXPECT_EQ(f.count_named("ConfirmScreen"), 0);
    EXPECT_FALSE(f.rt().quit_requested());

    // This press comes after No has closed the first window. It must open a new one, or the click
    // on Yes below would have nothing to hit.
    f.press_back();
    ASSERT_TRUE(f.click("Canvas/ConfirmScreen/Window/Yes"));
    EXPECT_TRUE(f.rt().quit_requested());
  }
}

TEST(BackKey, ComingBackToTheFirstSceneMakesNoSecondKeeper) {
  MenuFixture f({{"index", menu_scene("", keeper())}, {"MainLevel", menu_scene("")}});
  f.load("index");
  game::DontDestroy* first = game::DontDestroy::Instance();
  ASSERT_NE(first, nullptr);
  // The index scene carries a keeper of its own, so both returns to it load another copy beside
  // the one kept from the first load. The frame after each change gives the copy time to go.
  for (const char* scene : {"MainLevel", "index", "MainLevel", "index"}) {
    f.rt().load_scene(scene);
    f.run_until_scene(scene);
    f.frames(1);
  }
  EXPECT_EQ(game::DontDestroy::Instance(), first);
  int keepers = 0;
  // An object marked for removal can still be visited by the walk, so it is left out of the count.
  f.rt().for_each_object([&](SceneObject& o) { keepers += o.get_component<game::DontDestroy>() && !o.removal_pending(); });
  EXPECT_EQ(keepers, 1);
}

TEST(Settings, FirstRunRepairAndToggles) {
  struct Case {
    const char* name;
    const char* sound;  // stored before the panel starts; null: absent
    const char* music;
    const char* sound_after;  // after the start step
    bool music_playing;
  };
  // Only the exact text "ON" plays music. In the second row the empty music switch makes the panel
  // write both, so a stored sound of "OFF" becomes "ON". In the last row "on" and "yes" are not
  // empty, so they are kept and count as off.
  const Case cases[] = {{"first run", nullptr, nullptr, "ON", true},
                        {"one empty switch repairs both", "OFF", "", "ON", true},
                        {"both off", "OFF", "OFF", "OFF", false},
                        {"any other text counts as off", "on", "yes", "on", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f({{"index", menu_scene(menu_objects())}});
    if (c.sound) f.prefs().set_text("SOUND", c.sound);
    if (c.music) f.prefs().set_text("MUSIC", c.music);
    f.load("index");
    EXPECT_EQ(f.prefs().get_text("SOUND"), c.sound ? c.sound : "") << "nothing is written until the panel opens";
    f.get<game::MenuClick>("Canvas/Menu").settingsPanel();
    f.frames(1);
    EXPECT_EQ(f.prefs().get_text("SOUND"), c.sound_after);
    EXPECT_EQ(Speaker::main_camera_speaker(f.rt())->is_playing(), c.music_playing);
    EXPECT_EQ(f.sprite("Canvas/Settings/Music"), c.music_playing ? "art/ui/icon_sound_on.svg" : "art/ui/icon_sound_off.svg");
  }
}

TEST(Settings, TheClickFollowsTheOldSoundAndThePictureDecides) {
  MenuFixture f({{"index", menu_scene(menu_objects())}});
  f.prefs().set_text("SOUND", "ON");
  f.prefs().set_text("MUSIC", "ON");
  f.load("index");
  f.get<game::MenuClick>("Canvas/Menu").settingsPanel();
  f.frames(1);
  auto& settings = f.get<game::SettingsActions>("Canvas/Settings");
  // Opening the panel may itself have clicked, so later counts are compared with this one and not
  // with zero.
  const int opened = f.plays("click");
  settings.Sound();  // on -> off: clicks
  EXPECT_EQ(f.prefs().get_text("SOUND"), "OFF");
  EXPECT_EQ(f.sprite("Canvas/Settings/Sound"), "art/ui/icon_sound_off.svg");
  EXPECT_EQ(f.plays("click"), opened + 1);
  settings.Sound();  // off -> on: silent
  EXPECT_EQ(f.prefs().get_text("SOUND"), "ON");
  EXPECT_EQ(f.plays("click"), opened + 1);

  // Content showed "off" while the store says "ON": the press turns it on.
  f.get<UiPicture>("Canvas/Settings/Music").sprite.path = "art/ui/icon_sound_off.svg";
  // The store holds "ON" and the picture shows off. A toggle led by the store would write "OFF"
  // here; one led by the picture writes "ON". The next press then finds the on picture and turns
  // the music off.
  settings.Music();
  EXPECT_EQ(f.prefs().get_text("MUSIC"), "ON");
  EXPECT_EQ(f.sprite("Canvas/Settings/Music"), "art/ui/icon_sound_on.svg");
  EXPECT_TRUE(Speaker::main_camera_speaker(f.rt())->is_playing());
  settings.Music();
  EXPECT_EQ(f.prefs().get_text("MUSIC"), "OFF");
  EXPECT_FALSE(Speaker::main_camera_speaker(f.rt())->is_playing());
}

TEST(Music, EachScreenFollowsTheSwitchWhenItStarts) {
  const std::pair<const char*, const char*> screens[] = {
      {"map", R"(, {"name": "Screen", "components": [{"type": "LoadLevel"}]})"},
      {"three-hero chooser", R"(, {"name": "Screen", "components": [{"type": "SelectionCharacter"}]})"},
      {"shop", R"(, {"name": "Screen", "components": [{"type": "NewCharacterSletionScript"}]})"}};
  struct Case {
    const char* music;  // stored "MUSIC"; null: absent
    bool map_and_chooser_play;
    bool shop_plays;  // the shop only ever stops it, on exactly "OFF"
  };
  // With "off" in small letters the map and the chooser are silent, since it is not "ON", while
  // the shop plays on, since it is not "OFF". An absent switch gives the same split.
  for (const Case c : {Case{"ON", true, true}, Case{"OFF", false, false}, Case{nullptr, false, true}, Case{"off", false, true}}) {
    for (const auto& [screen, objects] : screens) {
      SCOPED_TRACE(std::string(screen) + " with MUSIC " + (c.music ? c.music : "absent"));
      std::string scene = menu_scene("", objects);
      const std::string loop = R"("loop": true)";
      // The camera's music is made to play from the start, so a screen that does nothing leaves it
      // playing and the shop's rule can be seen. The text of loop must occur in the scene: if find
      // fails, replace throws std::out_of_range.
      scene.replace(scene.find(loop), loop.size(), loop + R"(, "play_on_start": true)");
      MenuFixture f({{"Screen", scene}});
      if (c.music) f.prefs().set_text("MUSIC", c.music);
      f.load("Screen");
      EXPECT_EQ(Speaker::main_camera_speaker(f.rt())->is_playing(), std::string(screen) == "shop" ? c.shop_plays : c.map_and_chooser_play);
    }
  }
}

TEST(Music, OneMusicObjectAndItsRemoval) {
  // The template's object is called "MusicPlayer" but the test counts "Music", so the object made
  // from it must be renamed to be counted.
  const std::string music_template = R"({"objects": [{"name": "MusicPlayer", "components": [{"type": "Speaker", "fields": {"clip": "music"}}]}]})";
  const std::string add = R"(, {"name": "Adder", "components": [{"type": "AddMusic", "fields": {"PrefabMusic": "Tune"}}]})";
  const std::string hidden = R"(, {"name": "Music", "active": false})";
  const std::string remove = R"(, {"name": "Remover", "components": [{"type": "DestroyMusic"}]})";
  struct Case {
    const char* name;
    std::string objects;
    int music_objects;
  };
  // The second row has two adders starting in one scene, so the later one must notice the object
  // the earlier one made. The last two rows use an inactive "Music", which both the adder and the
  // remover must still find.
  const Case cases[] = {{"none yet: one is made", add, 1},
                        {"two adders make one", add + R"(, {"name": "Adder2", "components": [{"type": "AddMusic", "fields": {"PrefabMusic": "Tune"}}]})", 1},
                        {"a hidden one counts", add + hidden, 1},
                        {"the remover takes it", hidden + remove, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f({{"index", menu_scene("", c.objects)}}, {{"Tune", music_template}});
    f.load("index");
    f.frames(1);
    EXPECT_EQ(f.count_named("Music"), c.music_objects);
  }
}

TEST(ShopOverlay, FreezesTheLevelUntilClosed) {
  const std::string overlay = R"(, {"name": "Pause", "components": [{"type": "UiFrame"}, {"type": "UiPicture"},
        {"type": "PushButton", "fields": {"on_click": [{"target": ".", "component": "ShopController", "method": "onclickbutton123"}]}},
        {"type": "ShopController", "fields": {"shopCanvas": "Shop"}}]})";
  // Close sits under Shop, but its click goes to the ShopController on Canvas/Pause, the same
  // component that opened the overlay.
  const std::string shop = R"(, {"name": "Shop", "active": false, "components": [{"type": "UiLayer", "fields": {"order": 5}}], "children": [
        {"name": "Close", "components": [{"type": "UiFrame"}, {"type": "UiPicture"},
          {"type": "PushButton", "fields": {"on_click": [{"target": "Canvas/Pause", "component": "ShopController", "method": "CloseShop"}]}}]}]})";
  MenuFixture f({{"Level3", menu_scene(overlay, shop)}, {"MainLevel", menu_scene("")}});
  f.load("Level3");
  ASSERT_TRUE(f.click("Canvas/Pause"));
  EXPECT_TRUE(f.shown("Shop"));
  const double frozen_at = f.rt().time();
  // Frames keep running while the overlay is up; only the game time must stay at frozen_at, and
  // the Close button must still answer.
  f.frames(20);
  EXPECT_DOUBLE_EQ(f.rt().time(), frozen_at) << "game time stands still";
  ASSERT_TRUE(f.click("Shop/Close"));
  EXPECT_FALSE(f.shown("Shop"));
  f.frames(5);
  EXPECT_GT(f.rt().time(), frozen_at);

  // Leaving the level with the overlay open does not freeze the next scene.
  ASSERT_TRUE(f.click("Canvas/Pause"));
  // The scene is left with the overlay open and CloseShop never called this time, so the time
  // scale must return to 1 by the change of scene itself.
  f.rt().load_scene("MainLevel");
  f.run_until_scene("MainLevel");
  EXPECT_FLOAT_EQ(f.rt().time_scale(), 1.0f);
}

}  // namespace
}  // namespace qv::test
