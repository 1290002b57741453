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

TEST(DoubleLaddoos, AsksTheLevelForTheDoubledReward) {
  LevelFixture f({{"Level1", level_objects(LevelShape{1, 1, 2, 3, kBalance})}});
  f.load("Level1");
  f.rt().find_path("Double")->get_component<DoubleLaddoos>()->onclick();
  EXPECT_EQ(f.gm().RewardType, "Coins");
}

}  // namespace
}  // namespace qv::game
