// The shipped menu scenes and the in-level piece, played through as a player would: the menu,
// the map, a level with the pause overlay and the back key, and the character screen.

#include <gtest/gtest.h>

#include "menus/DontDestroy.h"
#include "progress/CoinSystem.h"
#include "support/MenuFixture.h"

namespace qv::test {
namespace {

// Builds a level scene around the shared InLevelMenus include. With heroes set, three bare objects
// carrying only the heroes' names come before it. Both pieces open with a comma because they
// continue a JSON list that menu_scene has begun.
std::string level_with_menus(bool heroes) {
  return menu_scene("", std::string(heroes ? R"(, {"name": "Tarvik"}, {"name": "Pemla"}, {"name": "Dogro"})" : "") +
                            R"(, {"include": "InLevelMenus"})");
}

// One fixture carries the whole walk, so what an earlier scene leaves behind, such as the stored
// hero and the back key's keeper, is there for the later ones.
TEST(ShippedMenus, FromTheMenuThroughTheMapIntoALevel) {
  MenuFixture f({{"index", shipped_scene_objects("index")},
                 {"MainLevel", shipped_scene_objects("MainLevel")},
                 {"Selection", shipped_scene_objects("Selection")},
                 {"Level1", level_with_menus(true)}});
  // Has to be stored before the first load: the portrait is checked with no frame run in between.
  // The same value later decides that Level1 shows Dogro and hides Tarvik.
  f.prefs().set_text("Player", "Dogro");
  f.load("index");
  EXPECT_EQ(f.sprite("Canvas/Hero"), "art/ui/portrait_dogro.svg");
  EXPECT_FALSE(f.shown("Canvas/Settings"));
  ASSERT_TRUE(f.click("Canvas/SettingsButton"));
  f.frames(1);
  EXPECT_EQ(f.prefs().get_text("SOUND"), "ON") << "the first opening of the settings repairs the switches";
  ASSERT_TRUE(f.click("Canvas/Settings/Window/Close"));
  EXPECT_FALSE(f.shown("Canvas/Settings"));

  ASSERT_TRUE(f.click("Canvas/Play"));
  f.run_until_scene("MainLevel");
  ASSERT_EQ(f.rt().active_scene_name(), "MainLevel");
  f.frames(1);
  // No progress was stored, so just the first level can be entered. Level2 refuses clicks and
  // Level82, far down the list, shows its lock.
  EXPECT_TRUE(f.get<PushButton>("Canvas/Level1").interactable());
  EXPECT_EQ(f.text("Canvas/Level1/Number"), "1");
  EXPECT_FALSE(f.get<PushButton>("Canvas/Level2").interactable());
  EXPECT_TRUE(f.get<UiPicture>("Canvas/Level82/Lock").enabled());

  ASSERT_TRUE(f.click("Canvas/Level1"));
  f.run_until_scene("Level1");
  ASSERT_EQ(f.rt().active_scene_name(), "Level1");
  f.frames(1);
  EXPECT_TRUE(f.shown("Dogro"));
  EXPECT_FALSE(f.shown("Tarvik"));

  ASSERT_TRUE(f.click("InLevelMenus/Pause"));
  EXPECT_TRUE(f.shown("ShopOverlay"));
  EXPECT_FLOAT_EQ(f.rt().time_scale(), 0.0f);
  ASSERT_TRUE(f.click("ShopOverlay/Window/Resume"));
  EXPECT_FALSE(f.shown("ShopOverlay"));
  EXPECT_FLOAT_EQ(f.rt().time_scale(), 1.0f);

  f.press_back();
  ASSERT_EQ(f.count_named("ConfirmScreen"), 1) << "the back key's keeper came along from the menu";
  EXPECT_FLOAT_EQ(f.named("ConfirmScreen").front()->local_scale().x, 0.4f);
}

TEST(ShippedMenus, TheCharacterScreenSellsHeroes) {
  MenuFixture f({{"Selection", shipped_scene_objects("Selection")}, {"index", shipped_scene_objects("index")}});
  // The purchase is checked for its sound, and this test does not open the settings, which would
  // otherwise fill in the switch.
  f.prefs().set_text("SOUND", "ON");
  f.load("Selection");
  EXPECT_EQ(f.text("Canvas/Coins/Amount"), "200");
  EXPECT_EQ(f.text("Canvas/Tarvik/Button/State"), "Selected");
  EXPECT_EQ(f.text("Canvas/Pemla/Button/State"), "300");
  ASSERT_TRUE(f.click("Canvas/Pemla/Button"));
  EXPECT_TRUE(f.shown("Canvas/NotEnough"));
  ASSERT_TRUE(f.click("Canvas/NotEnough/Window/Close"));
  EXPECT_FALSE(f.shown("Canvas/NotEnough"));

  // Sets the balance, it does not add to it: 350 less the price of 300 leaves the 50 checked
  // below, where adding to the 200 would have left 250.
  f.get<game::CoinSystem>("Canvas/Coins").Coins(350);
  ASSERT_TRUE(f.click("Canvas/Pemla/Button"));
  ASSERT_TRUE(f.shown("Canvas/Confirm"));
  ASSERT_TRUE(f.click("Canvas/Confirm/Window/Buy"));
  EXPECT_EQ(f.prefs().get_int("Coins"), 50);
  EXPECT_EQ(f.prefs().get_text("Player"), "Pemla");
  EXPECT_EQ(f.plays("buy_click"), 1);
  ASSERT_TRUE(f.click("Canvas/Back"));
  f.run_until_scene("index");
  EXPECT_EQ(f.rt().active_scene_name(), "index");
}

// The overlay must open and stop time even when none of the hero objects it may look for is in the
// scene.
TEST(ShippedMenus, ALevelWithoutHeroObjectsStillLoads) {
  MenuFixture f({{"Level2", level_with_menus(false)}});
  f.load("Level2");
  ASSERT_TRUE(f.click("InLevelMenus/Pause"));
  EXPECT_FLOAT_EQ(f.rt().time_scale(), 0.0f);
}

}  // namespace
}  // namespace qv::test
