// The character shop (offers, buying, choosing), the three-hero chooser and the in-level hero.

#include <gtest/gtest.h>

#include "progress/Buyconfirmation.h"
#include "progress/NewCharacterSletionScript.h"
#include "platform/render/MotionPlayer.h"
#include "progress/SelectionCharacter.h"
#include "support/MenuFixture.h"

namespace qv::test {
namespace {

// Returns a JSON fragment that starts with a comma, so it can only be appended after another
// object in a list. The hero's name is used three times: as the object's name, which gives paths
// such as Canvas/Pemla/Button, as the label, and as the argument the button hands to Onclick.
std::string card(const std::string& hero) {
  return R"(, {"name": ")" + hero + R"(", "components": [{"type": "UiFrame"}], "children": [
      {"name": "Portrait", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}]},
      {"name": "Name", "components": [{"type": "TextLabel", "fields": {"text": ")" + hero + R"("}}]},
      {"name": "Button", "components": [{"type": "UiFrame"}, {"type": "UiPicture"},
        {"type": "PushButton", "fields": {"on_click": [{"target": "Canvas/Shop", "component": "NewCharacterSletionScript", "method": "Onclick", "arg": ")" +
         hero + R"("}]}}],
        "children": [
          {"name": "State", "components": [{"type": "TextLabel"}]},
          {"name": "Laddoo", "components": [{"type": "UiPicture", "fields": {"sprite": "art/ui/laddoo.svg"}}]}]}]})";
}

// Joins the balance, the shop, three cards and two panels into one menu. The order of the pieces
// matters only for the commas: each piece brings its own leading one. Both panels start inactive,
// so a test that sees one shown knows the shop opened it. The prices 0, 300 and 500 are what the
// tests below count with.
std::string shop_scene() {
  return menu_scene(R"(, {"name": "Coins", "components": [{"type": "TextLabel"}, {"type": "CoinSystem", "fields": {"coinsUI": "."}}]},
    {"name": "Shop", "components": [{"type": "NewCharacterSletionScript", "fields": {"CoinSystem": "Canvas/Coins",
        "_cards": [{"Card": "Canvas/Tarvik", "price": 0}, {"Card": "Canvas/Pemla", "price": 300}, {"Card": "Canvas/Dogro", "price": 500}],
        "RTPpannel": "Canvas/Confirm", "NECpannel": "Canvas/NotEnough", "shortfall_text": "Canvas/NotEnough/Message"}}]})" +
                    card("Tarvik") + card("Pemla") + card("Dogro") + R"(,
    {"name": "Confirm", "active": false, "components": [{"type": "UiFrame"},
        {"type": "Buyconfirmation", "fields": {"infotext": "./Question", "characterSletionScript": "Canvas/Shop"}}], "children": [
      {"name": "Question", "components": [{"type": "TextLabel"}]},
      {"name": "Buy", "components": [{"type": "UiFrame"}, {"type": "UiPicture"},
        {"type": "PushButton", "fields": {"on_click": [{"target": "Canvas/Confirm", "component": "Buyconfirmation", "method": "onbuy"}]}}]}]},
    {"name": "NotEnough", "active": false, "components": [{"type": "UiFrame"}], "children": [
      {"name": "Message", "components": [{"type": "TextLabel"}]}]})");
}

// A card's look: its state text, whether its laddoo shows, its scale.
void expect_card(MenuFixture& f, const std::string& hero, const std::string& state) {
  SCOPED_TRACE(hero + " as " + state);
  EXPECT_EQ(f.text("Canvas/" + hero + "/Button/State"), state);
  // A card that is neither "Select" nor "Selected" shows its price, such as "300", and only then
  // does the laddoo picture belong beside it.
  const bool for_sale = state != "Select" && state != "Selected";
  EXPECT_EQ(f.shown("Canvas/" + hero + "/Button/Laddoo"), for_sale);
  // The chosen card is drawn slightly larger than the others, so exactly one of the two scales
  // fits each state.
  EXPECT_FLOAT_EQ(f.at("Canvas/" + hero).local_scale().x, state == "Selected" ? 1.05f : 1.00303f);
}

TEST(Shop, AFreshStoreOwnsAndChoosesTarvik) {
  MenuFixture f({{"Selection", shop_scene()}});
  // A stored value that is not "True" must not cost the player the free hero: loading is expected
  // to replace it with "True".
  f.prefs().set_text("Tarvikpurchased", "Maybe");
  f.load("Selection");
  EXPECT_EQ(f.prefs().get_text("Player"), "Tarvik");
  EXPECT_EQ(f.prefs().get_text("Tarvikpurchased"), "True");
  // No balance was stored, so the CoinSystem in the scene starts it at 200, which is below both
  // prices.
  EXPECT_EQ(f.prefs().get_int("Coins"), 200);
  expect_card(f, "Tarvik", "Selected");
  expect_card(f, "Pemla", "300");
  expect_card(f, "Dogro", "500");
}

TEST(Shop, BuyingWithExactlyThePrice) {
  MenuFixture f({{"Selection", shop_scene()}});
  // Sound is turned on in the store because the test counts the click.
  f.prefs().set_text("SOUND", "ON");
  // The edge of what is affordable: 300 - 300 leaves 0, and the offer must still open the
  // confirmation and not the other panel.
  f.prefs().set_int("Coins", 300);
  f.load("Selection");
  ASSERT_TRUE(f.click("Canvas/Pemla/Button"));
  EXPECT_TRUE(f.shown("Canvas/Confirm"));
  EXPECT_FALSE(f.shown("Canvas/NotEnough"));
  EXPECT_EQ(f.text("Canvas/Confirm/Question"), "Do you want to unlock this hero for 300 laddoos?");
  EXPECT_EQ(f.plays("click"), 1);
  EXPECT_EQ(f.prefs().get_int("Coins"), 300) << "nothing is paid before the confirmation";

  ASSERT_TRUE(f.click("Canvas/Confirm/Buy"));
  EXPECT_FALSE(f.shown("Canvas/Confirm"));
  EXPECT_EQ(f.prefs().get_int("Coins"), 0);
  EXPECT_EQ(f.text("Canvas/Coins"), "0");
  EXPECT_EQ(f.prefs().get_text("Pemlapurchased"), "True");
  EXPECT_EQ(f.prefs().get_text("Player"), "Pemla");
  EXPECT_EQ(f.lines("1worked!!!!!!!!!!!!!!!!!"), 1);
  expect_card(f, "Pemla", "Selected");
  // Choosing Pemla takes the choice from Tarvik, who stays owned and so reads "Select" and not a
  // price.
  expect_card(f, "Tarvik", "Select");

  // The same offer confirmed again (a double press) charges nothing more.
  f.get<game::Buyconfirmation>("Canvas/Confirm").onbuy();
  EXPECT_EQ(f.prefs().get_int("Coins"), 0);
}

TEST(Shop, OneLaddooShortShowsTheNotEnoughPanel) {
  MenuFixture f({{"Selection", shop_scene()}});
  // One below Dogro's 500, so the shortfall is 1 and the message must use the singular "laddoo".
  f.prefs().set_int("Coins", 499);
  f.load("Selection");
  // Taken after loading, because loading itself stores values such as "Player"; the later
  // comparison then covers the press alone.
  const nlohmann::json before = f.prefs().to_json();
  ASSERT_TRUE(f.click("Canvas/Dogro/Button"));
  EXPECT_TRUE(f.shown("Canvas/NotEnough"));
  EXPECT_FALSE(f.shown("Canvas/Confirm"));
  EXPECT_EQ(f.lines("Not Enough Coins"), 1);
  EXPECT_EQ(f.text("Canvas/NotEnough/Message"), "You need 1 more laddoo for Dogro. Win levels to earn more!");
  EXPECT_EQ(f.prefs().to_json(), before) << "nothing stored";
  expect_card(f, "Dogro", "500");
}

TEST(Shop, ABalanceThatFellSinceTheOfferBuysNothing) {
  MenuFixture f({{"Selection", shop_scene()}});
  f.prefs().set_int("Coins", 300);
  f.load("Selection");
  ASSERT_TRUE(f.click("Canvas/Pemla/Button"));
  // The balance drops from 300 to 100 while the confirmation is open. The purchase must therefore
  // compare the price with the balance again: 300 - 100 leaves 200 missing, which is the number in
  // the message.
  f.get<game::CoinSystem>("Canvas/Coins").Coins(100);
  ASSERT_TRUE(f.click("Canvas/Confirm/Buy"));
  EXPECT_EQ(f.prefs().get_int("Coins"), 100);
  // The fallback lets this pass both when the key is absent and when "False" is stored.
  EXPECT_EQ(f.prefs().get_text("Pemlapurchased", "False"), "False");
  EXPECT_TRUE(f.shown("Canvas/NotEnough"));
  EXPECT_EQ(f.text("Canvas/NotEnough/Message"), "You need 200 more laddoos for Pemla. Win levels to earn more!");
}

TEST(Shop, ChoosingAnOwnedHero) {
  MenuFixture f({{"Selection", shop_scene()}});
  // Ownership is the text "True" under the hero's name followed by "purchased".
  f.prefs().set_text("Dogropurchased", "True");
  // Far below Dogro's price of 500, so an unchanged 10 afterwards shows that choosing an owned
  // hero costs nothing.
  f.prefs().set_int("Coins", 10);
  f.load("Selection");
  expect_card(f, "Dogro", "Select");
  ASSERT_TRUE(f.click("Canvas/Dogro/Button"));
  EXPECT_EQ(f.prefs().get_text("Player"), "Dogro");
  EXPECT_EQ(f.prefs().get_int("Coins"), 10);
  expect_card(f, "Dogro", "Selected");
  expect_card(f, "Tarvik", "Select");
  EXPECT_FALSE(f.shown("Canvas/Confirm"));
}

// Each hero gets the same pair of pictures: the first for the chosen look, the second for the
// others. A test can then tell the chosen hero by the picture alone.
std::string chooser_scene() {
  auto hero = [](const std::string& name) {
    return R"(, {"name": ")" + name + R"(", "components": [{"type": "UiFrame"}, {"type": "UiPicture"}, {"type": "PushButton", "fields": {
        "on_click": [{"target": "Canvas/Chooser", "component": "SelectionCharacter", "method": "SelectChar", "arg": ")" + name + R"("}]}},
        {"type": "MotionPlayer"}]})";
  };
  // A plain character pointer cannot be added to a string literal, so the first use below wraps it
  // in std::string; the rest of the chain is then string addition.
  const char* looks = R"(["art/ui/portrait_tarvik.svg", "art/ui/button_disabled.svg"])";
  return menu_scene(R"(, {"name": "Chooser", "components": [{"type": "SelectionCharacter", "fields": {
      "TarvikImage": )" + std::string(looks) + R"(, "PemlaImage": )" + looks + R"(, "DogroImage": )" + looks + R"(,
      "TarvikButton": "Canvas/Tarvik", "PemlaButton": "Canvas/Pemla", "DogroButton": "Canvas/Dogro"}}]})" +
                    hero("Tarvik") + hero("Pemla") + hero("Dogro"));
}

TEST(ThreeHeroChooser, ShowsAndStoresTheChoice) {
  struct Case {
    const char* stored;   // before the scene
    const char* pressed;  // null: no press
    const char* chosen;   // the hero shown as chosen
    const char* after;    // "Player" afterwards
  };
  // An unknown stored name shows Tarvik but stays in the store as it was. An unknown pressed name,
  // "Zork", ends as Dogro and is stored as "Dogro".
  const Case cases[] = {{"PemlaRam", nullptr, "Tarvik", "PemlaRam"},
                        {"Pemla", nullptr, "Pemla", "Pemla"},
                        {"Tarvik", "Pemla", "Pemla", "Pemla"},
                        {"Tarvik", "Zork", "Dogro", "Dogro"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " then " + (c.pressed ? c.pressed : "nothing"));
    MenuFixture f({{"Selection", chooser_scene()}});
    f.prefs().set_text("Player", c.stored);
    f.load("Selection");
    // Called directly and not through a click, because no button in the scene passes "Zork".
    if (c.pressed) f.get<game::SelectionCharacter>("Canvas/Chooser").SelectChar(c.pressed);
    EXPECT_EQ(f.prefs().get_text("Player"), c.after);
    for (const std::string hero : {"Tarvik", "Pemla", "Dogro"}) {
      const bool chosen = hero == c.chosen;
      EXPECT_EQ(f.sprite("Canvas/" + hero), chosen ? "art/ui/portrait_tarvik.svg" : "art/ui/button_disabled.svg") << hero;
      // Only the chosen hero's portrait moves; the other two players must be disabled.
      EXPECT_EQ(f.get<MotionPlayer>("Canvas/" + hero).enabled(), chosen) << hero;
    }
  }
}

TEST(InLevelHero, OnlyTheChosenHeroIsShown) {
  // The heroes go into the second argument, which puts them outside the Canvas: their paths are
  // plain names such as "Tarvik".
  const std::string level = menu_scene("", R"(, {"name": "Tarvik"}, {"name": "Pemla"}, {"name": "Dogro"},
      {"name": "Chooser", "components": [{"type": "CharSlectionINGame", "fields": {"characters": [
        {"Player": "Tarvik", "PlayerName": "Tarvik"}, {"Player": "Pemla", "PlayerName": "Pemla"}, {"Player": "Dogro", "PlayerName": "Dogro"}]}}]})");
  struct Case {
    const char* stored;  // null: fresh store
    const char* shown;
  };
  // A name the level has no hero for falls back to the first hero it has, never to none.
  for (const Case c : {Case{nullptr, "Tarvik"}, Case{"Dogro", "Dogro"}, Case{"PemlaRam", "Tarvik"}}) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh");
    MenuFixture f({{"Level5", level}});
    if (c.stored) f.prefs().set_text("Player", c.stored);
    f.load("Level5");
    // A fresh store gets "Tarvik" written to it, but an unknown name such as "PemlaRam" is left
    // alone even though Tarvik is shown in its place.
    EXPECT_EQ(f.prefs().get_text("Player"), c.stored ? c.stored : "Tarvik");
    for (const std::string hero : {"Tarvik", "Pemla", "Dogro"}) EXPECT_EQ(f.shown(hero), hero == c.shown) << hero;
  }
  // The chosen hero is on the in-level list, but this level has no object for it.
  const std::string only_dogro = menu_scene("", R"(, {"name": "Dogro"}, {"include": "InLevelMenus"})");
  MenuFixture f({{"Level6", only_dogro}});
  f.prefs().set_text("Player", "Pemla");
  f.load("Level6");
  // Dogro is the one hero object here, so he is shown although Pemla is chosen.
  EXPECT_TRUE(f.shown("Dogro"));
  EXPECT_EQ(f.prefs().get_text("Player"), "Pemla") << "the choice itself stays";
}

TEST(ShopContent, ABadCardEntryNamesItsPlace) {
  // "cost" is not a field of a card entry. The error must give the path to it: the list, the
  // entry's index counted from 0, then the key, so _cards/0/cost.
  const std::string bad = menu_scene(R"(, {"name": "Shop", "components": [{"type": "NewCharacterSletionScript", "fields": {
      "_cards": [{"Card": null, "price": 5, "cost": 3}]}}]})");
  MenuFixture f({{"Selection", bad}});
  // The exception is caught by hand because its text is checked as well as its type. Reaching FAIL
  // means the bad entry was accepted.
  try {
    f.load("Selection");
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("_cards/0/cost"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qv::test
