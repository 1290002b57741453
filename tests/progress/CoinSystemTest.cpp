// The on-screen laddoo balance and the double-laddoos button.
#include <gtest/gtest.h>

#include "progress/CoinSystem.h"
#include "progress/DoubleLaddoos.h"
#include "support/LevelFixture.h"

namespace qv::game {
namespace {

using test::LevelFixture;
using test::LevelShape;
using test::level_objects;

const char* kBalance = R"(, {"name": "Balance", "components": [{"type": "TextLabel"}, {"type": "CoinSystem", "fields": {"coinsUI": "."}}]},
  {"name": "Double", "components": [{"type": "DoubleLaddoos"}]})";

TEST(CoinSystem, AFreshInstallStartsAt200AndAnExistingBalanceStays) {
  for (const int stored : {-1, 0, 75}) {
    LevelFixture f({{"Level1", level_objects(LevelShape{1, 1, 2, 3, kBalance})}});
    if (stored >= 0) f.prefs().set_int("Coins", stored);
    f.load("Level1");
    const int expected = stored >= 0 ? stored : 200;
    EXPECT_EQ(f.prefs().get_int("Coins"), expected);
    EXPECT_EQ(f.text("Balance"), std::to_string(expected));
  }
}

TEST(CoinSystem, FollowsAWinWithinAFrameAndPaysThroughCoins) {
  LevelFixture f({{"Level1", level_objects(LevelShape{1, 1, 2, 3, kBalance})}});
  f.load("Level1");
  f.gm().currentbullets = 3;
  f.gm().HitedEnemies = 1;
  f.gm().verify();  // a first three-star win: 50
  EXPECT_EQ(f.text("Balance"), "200");
  f.rt().run_frame(LevelFixture::kFrame);
  EXPECT_EQ(f.text("Balance"), "250");
  auto* coins = f.rt().find_path("Balance")->get_component<CoinSystem>();
  coins->Coins(0);
  EXPECT_EQ(f.prefs().get_int("Coins"), 0);
  EXPECT_EQ(f.text("Balance"), "0");
  EXPECT_EQ(coins->Coins(), 0);
}

// The press picks the doubled reward: when the reward is earned, the win's payment is paid twice
// more, into the balance and onto the win window. Without the press the level's own reward
// (arrows) is granted and the balance stays.
TEST(DoubleLaddoos, ThePressedRewardPaysTheWinsLaddoosTwiceMore) {
  for (const bool pressed : {true, false}) {
    SCOPED_TRACE(pressed ? "pressed" : "not pressed");
    LevelFixture f({{"Level1", level_objects(LevelShape{1, 1, 2, 3, kBalance})}});
    f.load("Level1");
    f.gm().currentbullets = 3;
    f.gm().HitedEnemies = 1;
    f.gm().verify();  // a first three-star win: 200 + 50
    if (pressed) f.rt().find_path("Double")->get_component<DoubleLaddoos>()->onclick();
    f.gm().RefillLives();  // the reward, as the ads front grants it when earned
    f.run(0.1);
    EXPECT_EQ(f.prefs().get_int("Coins"), pressed ? 350 : 250);
    EXPECT_EQ(f.text("Balance"), pressed ? "350" : "250");
    EXPECT_EQ(f.text("Canvas/WinWindow/Laddoos"), pressed ? "LADDOOS EARNED: 100" : "LADDOOS EARNED: 50");
  }
}

}  // namespace
}  // namespace qv::game
