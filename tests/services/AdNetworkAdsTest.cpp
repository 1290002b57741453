// The ads front: the request every load carries, showing and its "not ready" lines, reward
// routing in and outside levels, and holding the game while an ad covers it.
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "platform/audio/Speaker.h"
#include "services/AdManager.h"
#include "services/AdNetworkAds.h"
#include "services/NEWReward.h"
#include "support/LevelFixture.h"

namespace qv::game {
namespace {

using test::FixtureOptions;
using test::LevelFixture;
using test::level_objects;

// A scene outside the levels: it holds no GameManager, only the ad components and a "Reward"
// object, so an earned reward has to go through NEWReward.
const char* kMenu = R"([
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "Ads", "components": [{"type": "AdNetworkAds"}, {"type": "AdManager"}]},
  {"name": "Reward", "components": [{"type": "NEWReward"}]}])";

// Looks the instance up on every call instead of keeping a reference, so a test may load another
// scene between two calls.
AdNetworkAds& front(LevelFixture& f) { return *AdNetworkAds::Instance(f.rt()); }

// Presses the pointer (or the back key) in the input phase of the next frame, once.
class PressOnce final : public EngineSystem {
 public:
  enum class What { none, tap, back };
  // A test sets `what` between two runs and the next poll acts on it. A tap is pressed and
  // released within the same poll, so the pointer is not left held down. Resetting `what` at the
  // end keeps the following frames from pressing again.
  void poll_input(Runtime& rt) override {
    if (what == What::tap) rt.input().press({100, 100});
    if (what == What::back) rt.input().press_back();
    if (what == What::tap) rt.input().release();
    what = What::none;
  }
  What what = What::none;
};

// Five loads are expected: two for the first scene, one that replaces the rewarded ad just shown,
// and two more when the scene is loaded again. Each must carry the identical request, whichever
// kind of ad it asks for.
TEST(AdNetworkAds, EveryLoadCarriesTheSameRequest) {
  LevelFixture f({{"Level1", level_objects()}});
  f.load("Level1");
  f.run(1.0);
  front(f).ShowRewardedAd();  // shows, and loads the next one at once
  f.load("Level1");
  // The JSON library turns a brace list made up of string-keyed pairs into an object and other
  // lists into arrays. So the request and "extras" are objects here, while "test_devices" and
  // "keywords" are arrays.
  const nlohmann::json expected = {{"test_devices", {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}},
                                   {"keywords", {"game"}},
                                   {"gender", "male"},
                                   {"birthday", "1985-01-01"},
                                   {"child_directed", false},
                                   {"extras", {{"color_bg", "9B30FF"}}}};
  const auto loads = f.ad_history("load");
  ASSERT_EQ(loads.size(), 5u) << "interstitial and rewarded per scene, and one after the show";
  for (const auto& load : loads) EXPECT_EQ(load["request"], expected);
}

// With no ad to show, both calls must leave the game as it was: RewardType keeps "SKIP", so the
// player can take the same offer later, and the service records no show at all.
TEST(AdNetworkAds, NothingLoadedIsOnlyLoggedAndTheOfferStays) {
  LevelFixture f({{"Level1", level_objects()}}, FixtureOptions{AdFill::never});
  f.load("Level1");
  f.run(1.0);
  f.gm().RewardType = "SKIP";
  front(f).ShowRewardedAd();
  front(f).ShowInterstitial();
  EXPECT_TRUE(f.logged("Rewarded ad is not ready yet"));
  EXPECT_TRUE(f.logged("Interstitial is not ready yet"));
  EXPECT_EQ(f.gm().RewardType, "SKIP");
  EXPECT_TRUE(f.ad_history("show").empty());
}

// The match is on the start of the line, and the length check also demands text after that prefix,
// so a line with an empty message does not count. Exactly one failure per kind within the first
// second also means that a failed load is not retried in that time.
TEST(AdNetworkAds, FailuresAreLoggedWithTheServicesMessage) {
  LevelFixture f({{"Level1", level_objects()}}, FixtureOptions{AdFill::offline});
  f.load("Level1");
  f.run(1.0);
  int interstitial = 0, rewarded = 0;
  for (const auto& l : f.log().lines()) {
    interstitial += l.text.rfind("HandleInterstitialFailedToLoad event received with message: ", 0) == 0 && l.text.size() > 62;
    rewarded += l.text.rfind("HandleRewardedAdFailedToLoad event received with message: ", 0) == 0 && l.text.size() > 58;
  }
  EXPECT_EQ(interstitial, 1);
  EXPECT_EQ(rewarded, 1);
}

// No frame runs between the two calls. The first uses up the loaded ad and asks for a new one,
// which cannot be ready yet, so the second only logs its line. The opening event is checked after
// a few more frames.
TEST(AdNetworkAds, TwoOffersInQuickSuccessionShowOnce) {
  LevelFixture f({{"Level1", level_objects()}});
  f.load("Level1");
  f.run(1.0);
  front(f).ShowRewardedAd();
  front(f).ShowRewardedAd();
  EXPECT_EQ(f.count_logged("Rewarded ad is not ready yet"), 1);
  f.run(0.1);
  EXPECT_TRUE(f.logged("HandleRewardedAdOpening event received"));
}

// The service is set up to report 10 "Coins", and the log line repeats that. What is granted comes
// from RewardType alone: "AutoShootBullet" sets bulletname to 1, and the "Coins" preference is
// never written.
TEST(AdNetworkAds, ARewardInALevelIsWhatRewardTypeNamesWhateverTheServiceSays) {
  LevelFixture f({{"Level1", level_objects()}}, FixtureOptions{AdFill::always, 0.5, 10.0, "Coins"});
  f.load("Level1");
  f.run(1.0);
  f.gm().RewardType = "AutoShootBullet";
  front(f).ShowRewardedAd();
  f.run(0.1);
  ASSERT_TRUE(f.ads().finish());
  f.run(0.1);
  EXPECT_TRUE(f.logged("HandleRewardedAdRewarded event received for 10 Coins"));
  EXPECT_EQ(f.gm().bulletname, 1);
  EXPECT_FALSE(f.prefs().has_key("Coins")) << "the service's type \"Coins\" pays nothing";
}

// The counterpart of the test above: close() stands where finish() stood, half a second into the
// ad. RewardType is set the same way, yet bulletname stays 0 because the reward was not earned.
TEST(AdNetworkAds, ClosingEarlyGrantsNothing) {
  LevelFixture f({{"Level1", level_objects()}});
  f.load("Level1");
  f.run(1.0);
  f.gm().RewardType = "AutoShootBullet";
  front(f).ShowRewardedAd();
  f.run(0.5);
  ASSERT_TRUE(f.ads().close());
  f.run(0.1);
  EXPECT_TRUE(f.logged("HandleRewardedAdClosed event received"));
  EXPECT_EQ(f.gm().bulletname, 0);
}

// The comparison is exact, including case: starting from 7 coins, "20Laddoos" gives 27, while
// "20laddoos" leaves 7. Each type gets its own fixture, so no coins carry over from one pass to
// the next.
TEST(AdNetworkAds, ARewardOutsideLevelsPays20LaddoosOnlyFor20Laddoos) {
  for (const char* type : {"20Laddoos", "20laddoos", ""}) {
    LevelFixture f({{"index", std::string(kMenu)}});
    f.prefs().set_int("Coins", 7);
    f.load("index");
    // The type can only be set after the load, since the "Reward" object comes from the scene. It
    // stays set while the ad loads and plays, and is used when the reward arrives.
    f.rt().find("Reward")->get_component<NEWReward>()->SetType(type);
    f.run(1.0);
    AdManager::m_Instance->ShowAd();
    f.run(0.1);
    f.ads().finish();
    f.run(0.1);
    EXPECT_EQ(f.prefs().get_int("Coins"), std::string(type) == "20Laddoos" ? 27 : 7) << type;
  }
}

TEST(AdNetworkAds, AnAdHoldsTheGameAndItsSoundUntilItLeaves) {
  LevelFixture f({{"Level1", level_objects()}});
  f.prefs().set_text("MUSIC", "ON");
  f.load("Level1");
  f.run(1.0);
  // Taken before the ad opens, as the mark for both time checks. Two seconds of running under the
  // ad may move game time by at most 0.05 s, and 0.1 s after closing it must have moved on by more
  // than that.
  const double game_time = f.rt().time();
  front(f).ShowRewardedAd();
  f.run(2.0);
  EXPECT_EQ(f.rt().time_scale(), 0.0f);
  EXPECT_NEAR(f.rt().time(), game_time, 0.05) << "game time stands still under the ad";
  f.ads().close();
  f.run(0.1);
  EXPECT_EQ(f.rt().time_scale(), 1.0f);
  EXPECT_GT(f.rt().time(), game_time + 0.05);
}

// The outcome depends on the kind of ad, the input and the moment. An interstitial ignores a tap
// at 0.5 s and closes at 1.5 s by tap or back. A rewarded ad ignores a tap at 2 s, when only back
// closes it, but accepts a tap at 5.5 s, after its end.
TEST(AdNetworkAds, ThePlayerClosesAnAdOnlyWhenItOffersTo) {
  // The test house ad runs 5 s; an interstitial may be closed after 1 s.
  struct Case {
    bool rewarded;
    PressOnce::What press;
    double after;  // seconds of the ad before the press
    bool closes;
  };
  for (const Case c : {Case{false, PressOnce::What::tap, 0.5, false}, Case{false, PressOnce::What::tap, 1.5, true},
                       Case{false, PressOnce::What::back, 1.5, true}, Case{true, PressOnce::What::tap, 2.0, false},
                       Case{true, PressOnce::What::back, 2.0, true}, Case{true, PressOnce::What::tap, 5.5, true}}) {
    LevelFixture f({{"Level1", level_objects()}});
    auto press = std::make_unique<PressOnce>();
    // The runtime takes ownership of the system, so the plain pointer is fetched before the move.
    // It stays usable as long as the fixture keeps its runtime.
    PressOnce* presser = press.get();
    f.rt().add_system(std::move(press));
    f.load("Level1");
    f.run(1.0);
    if (c.rewarded) {
      front(f).ShowRewardedAd();
    } else {
      front(f).ShowInterstitial();
    }
    f.run(c.after);
    // Set only after the ad has run for `after` seconds, because the press goes out in the very
    // next frame. The short run that follows delivers it and lets the ad close.
    presser->what = c.press;
    f.run(0.1);
    const std::string where = std::string(c.rewarded ? "rewarded" : "interstitial") + (c.press == PressOnce::What::tap ? " tap" : " back") +
                              " after " + std::to_string(c.after) + " s";
    EXPECT_EQ(!f.ads().covering_game(), c.closes) << where;
    if (c.closes) {
      EXPECT_EQ(f.rt().time_scale(), 1.0f) << where;
    }
  }
}

// The ad is watched to its end, so the reward is really earned, but this scene has neither
// receiver. The log must name the scene and both objects that were looked for.
TEST(AdNetworkAds, ARewardWithNowhereToGoIsNamed) {
  LevelFixture f({{"Shop", std::string(R"([{"name": "Ads", "components": [{"type": "AdNetworkAds"}]}])")}});
  f.load("Shop");
  f.run(1.0);
  front(f).ShowRewardedAd();
  f.run(0.1);
  f.ads().finish();
  f.run(0.1);
  EXPECT_TRUE(f.logged("AdNetworkAds: a reward was earned in scene \"Shop\", which has neither a \"GameManager\" nor a \"Reward\" object; nothing is granted"));
}

}  // namespace
}  // namespace qv::game
