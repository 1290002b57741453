// The level controller on a small level: creation, the verdict table, stars and payments, the
// interstitial rule, every reward of RefillLives, the skip offer and the delayed check.
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "level/SkipLevel.h"
#include "platform/audio/Speaker.h"
#include "platform/render/UiPicture.h"
#include "support/LevelFixture.h"

namespace qv::game {
namespace {

using test::LevelFixture;
using test::LevelShape;
using test::level_objects;

// Three levels and the map; Level2 and Level3 have two Grulks and ratings 2 / 3 / 4 arrows.
std::vector<std::pair<std::string, std::string>> three_levels() {
  // The "two" shape is shared by Level2 and Level3, so one shot table serves both.
  LevelShape two{2, 2, 3, 4, ""};
  // Level1 keeps the default shape, which the tests below win with a single kill. MainLevel is an
  // empty scene, there so that a skip past Level3 has somewhere to go.
  return {{"Level1", level_objects()}, {"Level2", level_objects(two)}, {"Level3", level_objects(two)}, {"MainLevel", "[]"}};
}

// Every check reads the state right after load(), with no run() in between, so the values have to
// be set by the load itself and not by a later frame. GameEnd is still true at that point: the
// level exists but play has not begun.
TEST(GameManagerCreation, SetsTheRecordTheCounterAndLastplayedBeforeAnythingStarts) {
  LevelFixture f(three_levels());
  f.load("Level2");
  GameManager& gm = f.gm();
  EXPECT_EQ(gm.Maxbullets, 5) << "a designer's 9 is overwritten";
  EXPECT_EQ(gm.currentbullets, 5);
  EXPECT_EQ(gm.level, "Level2");
  EXPECT_TRUE(gm.GameEnd);
  EXPECT_EQ(f.prefs().get_text("Lastplayed"), "Level2");
  EXPECT_EQ(f.text("Canvas/Arrows/Count"), "x 5");
  EXPECT_EQ(f.rt().find_path("Canvas/Arrows")->get_component<UiPicture>()->sprite.path, "art/ui/arrows_5.svg");
  EXPECT_FALSE(f.shown("Canvas/SkipButton"));
}

TEST(GameManagerCreation, MusicAndSoundFollowTheStore) {
  struct Case {
    const char* music;
    const char* sound;
    bool music_playing;
    const char* line;
  };
  // An absent key counts as OFF for both settings, and a lower-case "off" for the sound ends in
  // the same log line as an absent one.
  for (const Case c : {Case{nullptr, nullptr, false, "Sound: OFF"}, Case{"OFF", "ON", false, "Sound: ON"},
                       Case{"ON", "off", true, "Sound: OFF"}}) {
    LevelFixture f(three_levels());
    // Stored before load(), because the level settles its music and sound while it loads; a null
    // pointer leaves the key absent.
    if (c.music) f.prefs().set_text("MUSIC", c.music);
    if (c.sound) f.prefs().set_text("SOUND", c.sound);
    f.load("Level1");
    EXPECT_EQ(Speaker::main_camera_speaker(f.rt())->is_playing(), c.music_playing) << (c.music ? c.music : "absent");
    EXPECT_TRUE(f.logged(c.line)) << c.line;
  }
}

// The kill count has to equal the enemy count to win: against two Grulks, 2 kills win even with no
// arrow left, while 3 kills give no verdict at all. A loss takes both an empty quiver and too few
// kills, so 3 arrows and 1 kill leave the level open.
TEST(GameManagerVerify, DecidesByArrowsLeftAndKills) {
  enum Outcome { none, win, loss };
  struct Case {
    int arrows, kills;
    Outcome outcome;
  };
  // Two Grulks in Level2.
  for (const Case c : {Case{3, 2, win}, Case{3, 1, none}, Case{0, 1, loss}, Case{0, 2, win}, Case{0, 3, none}, Case{2, 3, none}}) {
    // A new fixture for each case, since a verdict opens windows and stores stars that would show
    // up in the next one.
    LevelFixture f(three_levels());
    f.load("Level2");
    GameManager& gm = f.gm();
    // The level loads with GameEnd true; cleared here, it shows whether verify() set it.
    gm.GameEnd = false;
    gm.currentbullets = c.arrows;
    gm.HitedEnemies = c.kills;
    gm.verify();
    const std::string where = std::to_string(c.arrows) + " arrows, " + std::to_string(c.kills) + " kills";
    EXPECT_EQ(f.shown("Canvas/WinWindow"), c.outcome == win) << where;
    EXPECT_EQ(f.shown("Canvas/LoseWindow"), c.outcome == loss) << where;
    EXPECT_EQ(gm.GameEnd, c.outcome != none) << where;
    // The level's key is written by a win alone; a loss or an open level leaves it absent.
    EXPECT_EQ(f.prefs().has_key("Level2"), c.outcome == win) << where;
  }
}

TEST(GameManagerVerify, ALossThenAKillTurnsIntoAWin) {
  LevelFixture f(three_levels());
  f.load("Level2");
  GameManager& gm = f.gm();
  // The last arrow can be spent before its kill is counted. The first verify() sees 1 of 2 kills
  // and no arrows, a loss; the second sees 2 of 2 and has to reverse the windows even though the
  // level has already ended.
  gm.currentbullets = 0;
  gm.HitedEnemies = 1;
  gm.verify();
  ASSERT_TRUE(f.shown("Canvas/LoseWindow"));
  gm.HitedEnemies = 2;
  gm.verify();
  EXPECT_TRUE(f.shown("Canvas/WinWindow"));
  EXPECT_FALSE(f.shown("Canvas/LoseWindow"));
  EXPECT_EQ(GameManager::_no_losstime, 1) << "the loss stays counted";
}

TEST(GameManagerWin, StoresTheBestStarsAndPaysByRatingAndFirstWin) {
  // Level2 rates 2 arrows one star, 3 two stars, 4 or more three stars, others none.
  struct Case {
    int stored_before;  // -1: absent
    int arrows;
    // The stored value is the best so far, while the stars in the window are those of this win:
    // with 3 stored and 2 arrows left, the store keeps 3 and the window shows one star.
    int stored_after, paid, stars;
  };
  // A first win pays 50, 30 or 20 for three, two or one star, a later one 30, 20 or 15. No star
  // pays nothing either time, yet a first win without stars still stores 0.
  for (const Case c : {Case{-1, 4, 3, 50, 3}, Case{-1, 3, 2, 30, 2}, Case{-1, 2, 1, 20, 1}, Case{-1, 1, 0, 0, 0},
                       Case{3, 2, 3, 15, 1}, Case{1, 4, 3, 30, 3}, Case{1, 3, 2, 20, 2}, Case{2, 1, 2, 0, 0}}) {
    LevelFixture f(three_levels());
    // A balance of 100 shows that the payment is added to the coins and does not replace them.
    f.prefs().set_int("Coins", 100);
    if (c.stored_before >= 0) f.prefs().set_int("Level2", c.stored_before);
    f.load("Level2");
    GameManager& gm = f.gm();
    gm.currentbullets = c.arrows;
    gm.HitedEnemies = 2;
    gm.verify();
    const std::string where = "stored " + std::to_string(c.stored_before) + ", " + std::to_string(c.arrows) + " arrows left";
    EXPECT_EQ(f.prefs().get_int("Level2"), c.stored_after) << where;
    EXPECT_EQ(f.prefs().get_int("Coins"), 100 + c.paid) << where;
    int stars = 0;
    for (const char* s : {"Canvas/WinWindow/Star1", "Canvas/WinWindow/Star2", "Canvas/WinWindow/Star3"}) stars += f.shown(s);
    EXPECT_EQ(stars, c.stars) << where;
    // A win that pays nothing leaves the label empty instead of announcing 0.
    EXPECT_EQ(f.text("Canvas/WinWindow/Laddoos"), c.paid ? "LADDOOS EARNED: " + std::to_string(c.paid) : "") << where;
  }
}

// Each verify() that finds a win treats it as a new one. The first finds no stored stars and pays
// 50; by the second the level is stored, so it pays the later amount of 30, which makes 80.
TEST(GameManagerWin, AWinAgainPaysTheLaterAmountAndSendsTheEventsAgain) {
  LevelFixture f(three_levels());
  f.load("Level1");
  GameManager& gm = f.gm();
  gm.currentbullets = 3;  // three stars in Level1
  gm.HitedEnemies = 1;
  gm.verify();
  gm.verify();
  EXPECT_EQ(f.prefs().get_int("Coins"), 50 + 30);
  EXPECT_EQ(f.prefs().get_int("Level1"), 3);
  EXPECT_EQ(f.analytics_calls("Level Win").size(), 2u);
}

TEST(GameManagerWin, ABalanceAtTheTopStaysThereInsteadOfWrappingRound) {
  LevelFixture f(three_levels());
  // Ten below the largest 32-bit int: the 50 of a first three-star win would pass the top by 40,
  // so the sum has to be capped.
  f.prefs().set_int("Coins", 2147483647 - 10);
  f.load("Level1");
  f.gm().currentbullets = 3;
  f.gm().HitedEnemies = 1;
  f.gm().verify();
  EXPECT_EQ(f.prefs().get_int("Coins"), 2147483647);
}

TEST(GameManagerInterstitial, FollowsWinsOfEvenLevelsAndEveryLossUnlessShowaddsExists) {
  struct Case {
    const char* level;
    bool win;
    bool showadds;
    bool shown;
  };
  std::vector<std::pair<std::string, std::string>> scenes;
  for (const char* n : {"Level7", "Level10", "Level3"}) scenes.emplace_back(n, level_objects());
  for (const Case c : {Case{"Level7", true, false, false}, Case{"Level10", true, false, true}, Case{"Level3", false, false, true},
                       Case{"Level10", true, true, false}, Case{"Level3", false, true, false}}) {
    LevelFixture f(scenes);
    // The value is arbitrary on purpose: the key's existence turns interstitials off, whatever it
    // holds.
    if (c.showadds) f.prefs().set_text("showadds", "anything");
    f.load(c.level);
    f.run(1.0);  // the interstitial requested at creation has loaded
    GameManager& gm = f.gm();
    // These levels have one enemy, so one kill with arrows left wins, and no kill with none left
    // loses. The loss is tried on an odd level, where a win would show nothing.
    gm.currentbullets = c.win ? 2 : 0;
    gm.HitedEnemies = c.win ? 1 : 0;
    gm.verify();
    f.run(0.1);
    EXPECT_EQ(f.interstitials_shown(), c.shown ? 1 : 0) << c.level << (c.win ? " won" : " lost") << (c.showadds ? " showadds" : "");
  }
}

TEST(GameManagerInterstitial, ASecondDueInTheSameSceneIsOnlyLogged) {
  LevelFixture f(three_levels());
  f.load("Level2");
  f.run(1.0);
  GameManager& gm = f.gm();
  gm.currentbullets = 0;
  gm.HitedEnemies = 1;
  gm.verify();  // loss: the loaded interstitial shows
  f.run(0.1);
  // With the first ad closed, none is on screen when the win comes, so the second is held back for
  // want of a loaded one.
  f.ads().close();
  f.run(0.1);
  gm.HitedEnemies = 2;
  gm.verify();  // win of an even level: none is loaded any more
  EXPECT_EQ(f.interstitials_shown(), 1);
  EXPECT_TRUE(f.logged("Interstitial is not ready yet"));
}

// Each test gets its own instance, and with it a new session and store, with Level2 loaded and not
// yet decided.
class RefillLivesTest : public ::testing::Test {
 protected:
  RefillLivesTest() : f(three_levels()) {
    // Has to come before load(), which reads it; the refill test relies on it to find the music
    // playing.
    f.prefs().set_text("MUSIC", "ON");
    f.load("Level2");
  }
  // Loses Level2 with one of its two Grulks left.
  void lose() {
    f.gm().currentbullets = 0;
    f.gm().HitedEnemies = 1;
    f.gm().verify();
  }
  LevelFixture f;
};

TEST_F(RefillLivesTest, AnyOtherRewardRefillsTheArrowsAndResumesPlayASecondLater) {
  lose();
  // "Arrows" is not a special name: a RewardType that was never set refills in the same way, as
  // the delayed check test below shows.
  f.gm().RewardType = "Arrows";
  f.gm().RefillLives();
  EXPECT_FALSE(f.shown("Canvas/LoseWindow"));
  EXPECT_EQ(f.gm().currentbullets, 5);
  EXPECT_EQ(f.text("Canvas/Arrows/Count"), "x 5");
  EXPECT_TRUE(Speaker::main_camera_speaker(f.rt())->is_playing());
  // Window, arrows and counter change at once, but GameEnd stays true for a second. The checks at
  // 0.9 and 1.1 seconds enclose that moment.
  f.run(0.9);
  EXPECT_TRUE(f.gm().GameEnd);
  f.run(0.2);
  EXPECT_FALSE(f.gm().GameEnd);
}

TEST_F(RefillLivesTest, AutoShootOnlySetsTheBulletKindAndStaysTheReward) {
  lose();
  f.gm().RewardType = "AutoShootBullet";
  f.gm().RefillLives();
  // Longer than the one second a refill takes to resume play, so a resume started by mistake would
  // be seen.
  f.run(1.5);
  EXPECT_EQ(f.gm().bulletname, 1);
  EXPECT_TRUE(f.shown("Canvas/LoseWindow"));
  EXPECT_TRUE(f.gm().GameEnd);
  EXPECT_EQ(f.gm().currentbullets, 0);
  // Reset between the two calls, so that the 1 checked below has to come from the second
  // RefillLives().
  f.gm().resetbullettype();
  f.gm().RefillLives();
  EXPECT_EQ(f.gm().bulletname, 1) << "RewardType is not cleared after use";
}

// The doubled amount becomes the last payment in its turn. After a win that pays 20, the first
// reward adds 40 for a balance of 60, and the second doubles that 40 and adds 80 for 140.
TEST_F(RefillLivesTest, CoinsDoublesTheLastPaymentEveryTime) {
  f.gm().RewardType = "Coins";
  f.gm().RefillLives();
  EXPECT_EQ(f.prefs().get_int("Coins"), 0) << "nothing paid yet, so the double pays 0";
  f.gm().currentbullets = 2;  // one star on a first win: 20
  f.gm().HitedEnemies = 2;
  f.gm().verify();
  ASSERT_EQ(f.prefs().get_int("Coins"), 20);
  f.gm().RefillLives();
  EXPECT_EQ(f.prefs().get_int("Coins"), 60);
  EXPECT_EQ(f.text("Canvas/WinWindow/Laddoos"), "LADDOOS EARNED: 40");
  f.gm().RefillLives();
  EXPECT_EQ(f.prefs().get_int("Coins"), 140);
  EXPECT_EQ(f.text("Canvas/WinWindow/Laddoos"), "LADDOOS EARNED: 80");
}

TEST_F(RefillLivesTest, SkipShowsLoadingWaitsTwoSecondsAndOpensTheNextLevelWithThisOnePassed) {
  // Three stars are stored first so that the skip's 1 can be seen to replace a better result,
  // which a win would have kept.
  f.prefs().set_int("Level2", 3);
  lose();
  lose();  // two losses: the skip is on offer
  ASSERT_EQ(GameManager::_no_losstime, 2);
  f.gm().RewardType = "SKIP";
  f.gm().RefillLives();
  EXPECT_TRUE(f.shown("Canvas/Loading"));
  // At 1.9 seconds the old scene must still be there; the 0.5 seconds allowed after that take in
  // the two-second mark.
  f.run(1.9);
  EXPECT_EQ(f.rt().active_scene_name(), "Level2");
  f.run_until_scene("Level3", 0.5);
  EXPECT_EQ(f.rt().active_scene_name(), "Level3");
  EXPECT_EQ(f.prefs().get_int("Level2"), 1) << "a skip stores 1 even over 3 stars";
  EXPECT_EQ(GameManager::_no_losstime, 0) << "a different level resets the count";
}

TEST_F(RefillLivesTest, ADelayedCheckKeepsARewardAlreadyEarned) {
  lose();
  f.gm().RefillLives();
  // A new request drops the check still waiting from the one before, but it must leave the
  // refill's own one-second wait alone, or GameEnd would stay true. The check that does run finds
  // 5 arrows and 1 of 2 kills, which decides nothing.
  f.gm().waitveryfy();
  f.gm().waitveryfy();
  f.run(1.1);
  EXPECT_FALSE(f.gm().GameEnd) << "the refill still resumed play";
  EXPECT_EQ(f.gm().currentbullets, 5);
}

TEST(GameManagerDelayedCheck, OneCheckASecondAfterTheLastRequest) {
  LevelFixture f(three_levels());
  f.load("Level1");
  GameManager& gm = f.gm();
  gm.currentbullets = 2;
  gm.HitedEnemies = 1;
  // Requests come at 0 and 0.6 seconds. At 1.2 the first would have run, had the second not
  // replaced it; the check comes at 1.6 and its window is there at 1.7.
  gm.waitveryfy();
  f.run(0.6);
  gm.waitveryfy();
  f.run(0.6);
  EXPECT_FALSE(f.shown("Canvas/WinWindow")) << "the first request was dropped";
  f.run(0.5);
  EXPECT_TRUE(f.shown("Canvas/WinWindow"));
  EXPECT_EQ(f.analytics_calls("Level Win").size(), 1u);
}

// Loses the loaded level with no kill; the scene stays.
void lose_now(LevelFixture& f) {
  // No kill is too few for a level with one enemy or two, so this loses either shape.
  f.gm().currentbullets = 0;
  f.gm().HitedEnemies = 0;
  f.gm().verify();
}

// The offer is settled when a level starts, so the button is looked at after each load. A win
// leaves the count at 2 and the offer stands, until another level starts and sets it back to 0.
TEST(GameManagerSkipOffer, TwoLossesOfALevelOfferTheSkipAtItsNextStarts) {
  LevelFixture f(three_levels());
  f.load("Level1");
  lose_now(f);
  EXPECT_TRUE(f.logged("_no_losstime =1"));
  f.load("Level1");
  EXPECT_FALSE(f.shown("Canvas/SkipButton"));
  lose_now(f);
  EXPECT_TRUE(f.logged("_no_losstime =2"));
  f.load("Level1");
  EXPECT_TRUE(f.shown("Canvas/SkipButton"));
  f.gm().currentbullets = 3;
  f.gm().HitedEnemies = 1;
  f.gm().verify();  // a win changes nothing
  f.load("Level1");
  EXPECT_TRUE(f.shown("Canvas/SkipButton"));
  f.load("Level2");
  EXPECT_FALSE(f.shown("Canvas/SkipButton"));
  EXPECT_EQ(GameManager::_no_losstime, 0);
}

// Losses outlive scene loads, but a new game session (a new start of the game) begins afresh.
TEST(GameManagerSkipOffer, ANewSessionForgetsTheLossesOfTheLastOne) {
  {
    // The loss count is static and outlives the fixture. The inner block ends the first session
    // before the second begins; without a reset the loss after it would be logged as 3 instead of
    // 1.
    LevelFixture f(three_levels());
    f.load("Level1");
    lose_now(f);
    lose_now(f);
    f.load("Level1");
    ASSERT_TRUE(f.shown("Canvas/SkipButton"));
  }
  LevelFixture f(three_levels());
  f.load("Level1");
  EXPECT_FALSE(f.shown("Canvas/SkipButton"));
  lose_now(f);
  EXPECT_TRUE(f.logged("_no_losstime =1"));
}

// A change of level clears the count once it has reached two, not before. One loss in Level1 and
// one in Level2 therefore add up, and Level2 offers its skip after a single loss of its own.
TEST(GameManagerSkipOffer, LossesCarryOverToAnotherLevelWhileBelowTwo) {
  LevelFixture f(three_levels());
  f.load("Level1");
  lose_now(f);
  f.load("Level2");
  lose_now(f);
  EXPECT_EQ(GameManager::_no_losstime, 2);
  EXPECT_EQ(GameManager::_Levelname, "Level2");
  f.load("Level2");
  EXPECT_TRUE(f.shown("Canvas/SkipButton"));
}

TEST(GameManagerSkipOffer, SkippingTheLastLevelOpensTheMap) {
  LevelFixture f(three_levels());
  f.load("Level3");
  f.run(0.1);
  // No loss came first, so the button is not on offer; the test calls its handler directly. This
  // way has no two-second wait, so half a second is enough for the map to open.
  f.rt().find_path("Canvas/SkipButton")->get_component<SkipLevel>()->OnClicklvl();
  f.run_until_scene("MainLevel", 0.5);
  EXPECT_EQ(f.rt().active_scene_name(), "MainLevel");
  EXPECT_EQ(f.prefs().get_int("Level3"), 1);
}

TEST(GameManagerContent, MissingPiecesAreNamedAndNothingBreaks) {
  // No Rating, a win window without the ninth child, two stars only, no pictures.
  const std::string scene = R"([
    {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"MaxEnemy": 1,
      "WinWindow": "/Win", "m_Image": "/Counter", "starForRating": ["/Win/S1"]}}]},
    {"name": "Counter", "components": [{"type": "UiPicture"}]},
    {"name": "Win", "active": false, "children": [{"name": "S1", "active": false}]}])";
  LevelFixture f({{"Level4", scene}});
  f.load("Level4");
  GameManager& gm = f.gm();
  gm.currentbullets = 4;
  gm.HitedEnemies = 1;
  gm.verify();
  // The second win runs into the same gaps again; a warning given each time would raise the count
  // checked below.
  gm.verify();
  EXPECT_TRUE(f.shown("Win"));
  EXPECT_EQ(f.prefs().get_int("Level4"), 0) << "rated 0 without a Rating";
  f.run(0.1);
  int warnings = 0;
  // Counts the lines that begin with this prefix. The line about AdNetworkAds starts with
  // "GameManager:" and is left out.
  for (const auto& l : f.log().lines()) warnings += l.text.find("GameManager on \"GameManager\"") == 0;
  EXPECT_EQ(warnings, 3) << "arrowDecrease and Rating, each once, and the enemy count";
  EXPECT_TRUE(f.logged("GameManager on \"GameManager\": MaxEnemy is 1 but scene \"Level4\" has 0 enemies tagged \"Alien\""));
  EXPECT_TRUE(f.logged("GameManager: no AdNetworkAds in scene \"Level4\"; this level shows no interstitial"));
}

}  // namespace
}  // namespace qv::game
