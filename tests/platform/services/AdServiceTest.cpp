/*
 * Drives the ad service by hand and checks which events come out, in what order and with what
 * message. An ad is created, gets its handlers, is loaded, shown and closed, and the answers reach
 * the handlers only when pump is called. Time moves only by the seconds given to pump, so no test
 * waits for a real clock, and pump(0.0) collects what is due without moving time. The fixture
 * holds one service at a time, and a Seen gathers what its handlers receive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/AdLoadRequestBuilder.h"
#include "platform/services/AdService.h"
#include "ServicesTestSupport.h"

namespace qv {
namespace {

using namespace std::chrono;

// The short ad comes first and is the one the tests get on screen. It runs 4 seconds and an
// interstitial may be closed after 2, which the pumped times below rely on. The two flags say
// whether the ad may serve as an interstitial and as a rewarded ad.
HouseAdCatalog two_ads() {
  return HouseAdCatalog({{"short", "Short one", "ads/a.svg", 4.0, 2.0, true, true},
                         {"long", "Long one", "ads/b.svg", 10.0, 5.0, true, true}});
}

// With no delay the answer is due at the very next pump, even one of 0 seconds.
AdSettings settings(AdFill fill, double delay = 0.0) {
  AdSettings s;
  s.fill = fill;
  s.load_delay = delay;
  return s;
}

// The request the game builds for every load.
AdLoadRequest game_request() {
  // The report test at the end compares this request field by field, so a change here needs the
  // same change there.
  return AdLoadRequestBuilder()
      .test_device("SIMULATOR")
      .test_device("0123456789ABCDEF0123456789ABCDEF")
      .keyword("game")
      .gender(AdGender::male)
      .birthday(year{1985} / January / 1)
      .child_directed(false)
      .extra("color_bg", "9B30FF")
      .build();
}

// Both lists grow together, so the same index means the same event. The names make the order easy
// to compare, while the full events keep message and reward.
struct Seen {
  std::vector<std::string> kinds;
  std::vector<AdEvent> events;
};

// Attaches a handler for every kind of event to the ad, writing into seen.
void watch(AdService& ads, AdId ad, Seen& seen) {
  // The handlers hold a reference to seen, not a copy, so it must be alive whenever a pump
  // delivers to this ad.
  for (auto k : {AdEventKind::loaded, AdEventKind::load_failed, AdEventKind::opened, AdEventKind::closed,
                 AdEventKind::left_app, AdEventKind::show_failed, AdEventKind::reward_earned})
    ads.on(ad, k, [&seen](const AdEvent& e) {
      seen.kinds.push_back(std::string(to_string(e.kind)));
      seen.events.push_back(e);
    });
}

// The log is declared before the service that is given it, so it is built first and destroyed
// last.
class AdServiceTest : public ::testing::Test {
 protected:
  // Replaces the previous service, so one test can go through several settings, each from a fresh
  // start. Ids and options from the old service do not carry over.
  void make(AdSettings s, HouseAdCatalog c = two_ads()) {
    ads_ = std::make_unique<AdService>(s, std::move(c), log_);
    // Without the application id from the settings, every load would fail as not initialised.
    ads_->initialise(s.application_id);
  }
  // Returns the id whether or not the load worked: a failed fill comes back the same way, and with
  // a delay the ad is still loading. Handlers are attached before the pump, or the answer would be
  // missed.
  AdId loaded(AdFormat f, Seen& seen) {
    // The unit has to belong to the format, because a load with the other format's unit fails.
    const AdId id = ads_->create(f, f == AdFormat::rewarded ? AdSettings{}.rewarded_unit : AdSettings{}.interstitial_unit);
    watch(*ads_, id, seen);
    ads_->load(id, game_request());
    ads_->pump(0.0);
    return id;
  }
  DebugLog log_ = test::quiet_log();
  std::unique_ptr<AdService> ads_;
};

TEST_F(AdServiceTest, FillSettingDecidesEveryLoad) {
  struct Case {
    AdFill fill;
    bool loads;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{{AdFill::always, true, ""},
                                         {AdFill::never, false, "No fill"},
                                         {AdFill::offline, false, "Network error"}}) {
    make(settings(c.fill));
    for (auto f : {AdFormat::interstitial, AdFormat::rewarded}) {
      Seen seen;
      const AdId id = loaded(f, seen);
      SCOPED_TRACE(std::string(to_string(f)) + " with fill " + (c.message.empty() ? "always" : c.message));
      EXPECT_EQ(ads_->is_loaded(id), c.loads);
      // Exactly one answer per load, and the assertion also guards the indexing below.
      ASSERT_EQ(seen.events.size(), 1u);
      EXPECT_EQ(seen.events[0].kind, c.loads ? AdEventKind::loaded : AdEventKind::load_failed);
      // For a successful load the expected text is empty, which find locates at position 0, so
      // this check only bites on failures.
      EXPECT_NE(seen.events[0].message.find(c.message), std::string::npos) << seen.events[0].message;
      if (!c.loads) {
        EXPECT_FALSE(seen.events[0].message.empty());
      }
    }
  }
}

TEST_F(AdServiceTest, FillRatioFollowsItsSeed) {
  // Builds a new service per call, so the draws start again from the seed, and writes one digit
  // per load: 1 for filled, 0 for not.
  auto outcomes = [&](uint64_t seed, double ratio) {
    AdSettings s = settings(AdFill::ratio);
    s.fill_ratio = ratio;
    s.seed = seed;
    make(s);
    std::string out;
    for (int i = 0; i < 200; ++i) {
      Seen seen;
      out += ads_->is_loaded(loaded(AdFormat::interstitial, seen)) ? '1' : '0';
    }
    return out;
  };
  const std::string a = outcomes(7, 0.3);
  EXPECT_EQ(a, outcomes(7, 0.3)) << "the same seed replays the same fills";
  EXPECT_NE(a, outcomes(8, 0.3)) << "another seed draws differently";
  // A ratio of 0.3 over 200 loads gives about 60 fills. The limits of 30 and 90 are wide enough
  // for any reasonable generator, yet rule out a ratio that is ignored or inverted.
  const auto fills = std::count(a.begin(), a.end(), '1');
  EXPECT_GT(fills, 30);
  EXPECT_LT(fills, 90);
  // The ends of the range must be exact: not one fill at 0 and not one miss at 1.
  EXPECT_EQ(outcomes(7, 0.0), std::string(200, '0'));
  EXPECT_EQ(outcomes(7, 1.0), std::string(200, '1'));
}

TEST_F(AdServiceTest, LoadAnswersAfterTheDelayOfPumpedTime) {
  make(settings(AdFill::always, 2.0));
  Seen seen;
  const AdId id = ads_->create(AdFormat::rewarded, AdSettings{}.rewarded_unit);
  watch(*ads_, id, seen);
  ads_->load(id, game_request());
  EXPECT_FALSE(ads_->is_loaded(id));
  // These two pumps add up to 1.9 of the 2.0 seconds, so the ad must still be loading. The later
  // 0.1 completes the delay, which shows that time adds up across pumps.
  ads_->pump(1.0);
  ads_->pump(0.9);
  EXPECT_FALSE(ads_->is_loaded(id));
  EXPECT_TRUE(seen.kinds.empty());
  ads_->pump(0.1);
  EXPECT_TRUE(ads_->is_loaded(id));
  EXPECT_EQ(seen.kinds, std::vector<std::string>{"loaded"});
}

TEST_F(AdServiceTest, EventsArriveOnlyInPumpAndInOrder) {
  make(settings(AdFill::always));
  Seen seen;
  const AdId id = ads_->create(AdFormat::rewarded, AdSettings{}.rewarded_unit);
  watch(*ads_, id, seen);
  // A handler that starts another load: its answer must wait for the next pump.
  AdId next = 0;
  Seen next_seen;
  // Runs in the middle of a pump. The new load has no delay, so an answer in the same pump would
  // be possible, and the service has to hold it back.
  ads_->on(id, AdEventKind::opened, [&](const AdEvent&) {
    next = ads_->create(AdFormat::rewarded, AdSettings{}.rewarded_unit);
    watch(*ads_, next, next_seen);
    ads_->load(next, game_request());
  });
  ads_->load(id, game_request());
  EXPECT_TRUE(seen.kinds.empty()) << "nothing is delivered inside load";
  ads_->pump(0.0);
  ads_->show(id);
  EXPECT_EQ(seen.kinds, std::vector<std::string>{"loaded"}) << "nothing is delivered inside show";
  // Marks the ad as watched, so closing it earns the reward without 4 seconds of pumping. Neither
  // call delivers anything, and the single pump after them brings all three events in order.
  ads_->finish();
  ads_->close();
  ads_->pump(0.016);
  EXPECT_EQ(seen.kinds, (std::vector<std::string>{"loaded", "opened", "reward_earned", "closed"}));
  EXPECT_TRUE(next_seen.kinds.empty());
  ads_->pump(0.016);
  EXPECT_EQ(next_seen.kinds, std::vector<std::string>{"loaded"});
}

TEST_F(AdServiceTest, RewardedAskedTwiceInQuickSuccessionFindsTheNextOneLoading) {
  make(settings(AdFill::always, 1.0));
  // The game's front: show when loaded and at once load the next one, else log.
  AdId current = 0;
  auto fresh = [&] {
    current = ads_->create(AdFormat::rewarded, AdSettings{}.rewarded_unit);
    ads_->load(current, game_request());
  };
  // The ad must be shown before fresh runs, since fresh overwrites current. The other way round,
  // show would get the new ad, which has not loaded yet.
  auto offer = [&] {
    if (!ads_->is_loaded(current)) return std::string("Rewarded ad is not ready yet");
    ads_->show(current);
    fresh();
    return std::string("shown");
  };
  fresh();
  ads_->pump(1.0);
  EXPECT_EQ(offer(), "shown");
  // No time has passed since the first offer, so current is now the second ad, with its whole
  // second of loading still ahead.
  EXPECT_EQ(offer(), "Rewarded ad is not ready yet");
  EXPECT_TRUE(ads_->covering_game());
  // The first ad runs 4 seconds and has used only 1, so it still covers the game while the second
  // finishes loading.
  ads_->pump(1.0);
  EXPECT_TRUE(ads_->is_loaded(current)) << "the next one loads while the first is still on screen";
}

TEST_F(AdServiceTest, RewardOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    std::vector<double> pumps_before_close;  // seconds pumped while the ad is on screen
    bool call_finish;
    bool rewarded;
  };
  // The ad lasts 4 seconds: 2.0 + 2.0 reaches the end and earns the reward, 2.0 + 1.9 stops at 3.9
  // and does not. An explicit finish after 0.5 counts as watched.
  for (const auto& c : std::vector<Case>{{"time runs out", {2.0, 2.0}, false, true},
                                         {"explicit finish", {0.5}, true, true},
                                         {"closed early", {2.0, 1.9}, false, false},
                                         {"closed at once", {}, false, false}}) {
    SCOPED_TRACE(c.name);
    make(settings(AdFill::always));
    Seen seen;
    const AdId id = loaded(AdFormat::rewarded, seen);
    ads_->show(id);
    for (double s : c.pumps_before_close) ads_->pump(s);
    if (c.call_finish) {
      EXPECT_TRUE(ads_->finish());
    }
    // Read before closing, because the overlay is gone afterwards.
    const auto o = ads_->overlay();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->house.id, "short");
    EXPECT_TRUE(o->close_available) << "a rewarded ad can always be left";
    EXPECT_EQ(o->closing_forfeits_reward, !c.rewarded);
    EXPECT_TRUE(ads_->close());
    ads_->pump(0.0);
    EXPECT_FALSE(ads_->overlay());
    // Exactly one, so a reward paid twice fails the rewarded rows as well.
    const bool got = std::count(seen.kinds.begin(), seen.kinds.end(), "reward_earned") == 1;
    EXPECT_EQ(got, c.rewarded);
    EXPECT_EQ(seen.kinds.back(), "closed");
    if (got) {
      // The position in kinds is also the position in events, which leads from the name to the
      // full event.
      const auto& e = seen.events[std::find(seen.kinds.begin(), seen.kinds.end(), "reward_earned") - seen.kinds.begin()];
      EXPECT_DOUBLE_EQ(e.reward.amount, 10.0);
      EXPECT_EQ(e.reward.type, "Reward");
    }
  }
}

TEST_F(AdServiceTest, OverlayCountsDownAndInterstitialCloseWaitsForItsSkipTime) {
  make(settings(AdFill::always));
  Seen seen;
  const AdId id = loaded(AdFormat::interstitial, seen);
  ads_->show(id);
  // Leaves 4.0 - 1.5 = 2.5 seconds, and the skip time of 2.0 is not reached yet. Another 0.5 below
  // gets there exactly, and that is enough to allow closing.
  ads_->pump(1.5);
  auto o = ads_->overlay();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->ad, id);
  EXPECT_DOUBLE_EQ(o->seconds_left, 2.5);
  EXPECT_FALSE(o->close_available);
  // A refused close returns false and leaves the ad on screen. It must not queue an event either,
  // as the final list holds a single "closed".
  EXPECT_FALSE(ads_->close());
  ads_->follow_link();
  ads_->pump(0.5);
  EXPECT_TRUE(ads_->overlay()->close_available);
  EXPECT_TRUE(ads_->close());
  ads_->pump(0.0);
  EXPECT_EQ(seen.kinds, (std::vector<std::string>{"loaded", "opened", "left_app", "closed"}));
  EXPECT_EQ(std::count(seen.kinds.begin(), seen.kinds.end(), "reward_earned"), 0);
}

TEST_F(AdServiceTest, ShowWithoutALoadedAdFailsWithTheEvent) {
  struct Case {
    const char* name;
    AdFill fill;
    double delay;
    bool show_first;  // show and close once before the show under test
    std::string message;
  };
  for (const auto& c : std::vector<Case>{{"never loaded", AdFill::always, 0.0, false, "not been loaded"},
                                         {"still loading", AdFill::always, 5.0, false, "still loading"},
                                         {"failed to load", AdFill::offline, 0.0, false, "failed to load"},
                                         {"already shown", AdFill::always, 0.0, true, "already been shown"}}) {
    SCOPED_TRACE(c.name);
    make(settings(c.fill, c.delay));
    Seen seen;
    const AdId id = ads_->create(AdFormat::rewarded, AdSettings{}.rewarded_unit);
    watch(*ads_, id, seen);
    // The first row skips the load. In the second the delay is 5 seconds, so the pump of 0 below
    // leaves the ad loading.
    if (std::string(c.name) != "never loaded") ads_->load(id, game_request());
    ads_->pump(0.0);
    // An ad can be shown once only. This uses it up, so the show under test meets a spent ad.
    if (c.show_first) {
      ads_->show(id);
      ads_->close();
      ads_->pump(0.0);
    }
    // Drops the events of the preparation, so the one counted below comes from the show under
    // test. The handlers still point at this same object.
    seen = {};
    ads_->show(id);
    // A failed show covers nothing, and its event waits for a pump like all others.
    EXPECT_FALSE(ads_->covering_game());
    ads_->pump(0.0);
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0].kind, AdEventKind::show_failed);
    EXPECT_NE(seen.events[0].message.find(c.message), std::string::npos) << seen.events[0].message;
  }
}

TEST_F(AdServiceTest, MisconfiguredLoadsFailWithAMessage) {
  struct Case {
    const char* name;
    std::string app_id;
    AdFormat format;
    std::string unit;
    std::string message;
  };
  // Source of the valid ids. The service below gets settings with the same defaults, so in each
  // row only the named mistake is wrong.
  const AdSettings d;
  for (const auto& c : std::vector<Case>{
           {"not initialised", "", AdFormat::rewarded, d.rewarded_unit, "not been initialised"},
           {"foreign account", "someone-else", AdFormat::rewarded, d.rewarded_unit, "not been initialised"},
           {"unknown unit", d.application_id, AdFormat::rewarded, "typo-unit", "\"typo-unit\" is not one"},
           {"unit of the other format", d.application_id, AdFormat::rewarded, d.interstitial_unit, "serves interstitial"}}) {
    SCOPED_TRACE(c.name);
    // Built by hand, since make would initialise it with the right application id. An id from
    // another account counts as not initialised, with the same message.
    AdService ads(settings(AdFill::always), two_ads(), log_);
    ads.initialise(c.app_id);
    Seen seen;
    // Creating an ad with a bad unit still gives an id. The mistake is reported only by the load,
    // as an event.
    const AdId id = ads.create(c.format, c.unit);
    watch(ads, id, seen);
    ads.load(id, game_request());
    ads.pump(0.0);
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0].kind, AdEventKind::load_failed);
    EXPECT_NE(seen.events[0].message.find(c.message), std::string::npos) << seen.events[0].message;
  }
}

TEST_F(AdServiceTest, EmptyCatalogueFailsLoadsAndRewardedOnlyAdsSkipInterstitials) {
  // Even with the fill set to always, a load fails when there is no ad to serve.
  make(settings(AdFill::always), HouseAdCatalog());
  Seen seen;
  loaded(AdFormat::interstitial, seen);
  ASSERT_EQ(seen.events.size(), 1u);
  EXPECT_NE(seen.events[0].message.find("no house ad"), std::string::npos);

  // The rewarded-only ad stands first, so getting "i" proves that the format is checked and not
  // just the first entry taken. Three rounds also catch a rotation that would reach "r" later.
  make(settings(AdFill::always),
       HouseAdCatalog({{"r", "Rewarded only", "ads/r.svg", 3, 3, false, true}, {"i", "Either", "ads/i.svg", 3, 3, true, true}}));
  for (int i = 0; i < 3; ++i) {
    Seen s;
    const AdId id = loaded(AdFormat::interstitial, s);
    ads_->show(id);
    EXPECT_EQ(ads_->overlay()->house.id, "i");
    // Makes the ad closable at once instead of after its 3 seconds, so the next round can show
    // another.
    ads_->finish();
    ads_->close();
  }
}

TEST_F(AdServiceTest, CoveringTheGamePausesOnlyWithTheOption) {
  for (bool pause : {true, false}) {
    make(settings(AdFill::always));
    ads_->set_pause_while_covered(pause);
    Seen seen;
    const AdId id = loaded(AdFormat::interstitial, seen);
    // A loaded ad alone does not pause the game, even with the option on.
    EXPECT_FALSE(ads_->pauses_game());
    ads_->show(id);
    EXPECT_TRUE(ads_->covering_game());
    EXPECT_EQ(ads_->pauses_game(), pause);
    ads_->finish();
    ads_->close();
    // Both states end with close itself, without waiting for the pump that delivers the event.
    EXPECT_FALSE(ads_->covering_game());
    EXPECT_FALSE(ads_->pauses_game());
  }
}

TEST_F(AdServiceTest, DestroyedAdGetsNoFurtherEvents) {
  make(settings(AdFill::always, 1.0));
  Seen seen;
  const AdId id = ads_->create(AdFormat::interstitial, AdSettings{}.interstitial_unit);
  watch(*ads_, id, seen);
  ads_->load(id, game_request());
  // The load is still pending here. The pump then goes past its 1 second delay, so an answer would
  // have arrived had the ad not been destroyed.
  ads_->destroy(id);
  ads_->pump(2.0);
  EXPECT_TRUE(seen.kinds.empty());
  EXPECT_FALSE(ads_->is_loaded(id));
  ads_->show(id);  // a stale id is caught, not a crash
  EXPECT_TRUE(test::log_has(log_, "does not exist"));
}

TEST_F(AdServiceTest, ReportRecordsRequestsLoadsShowsAndEvents) {
  make(settings(AdFill::always));
  Seen seen;
  const AdId id = loaded(AdFormat::rewarded, seen);
  ads_->show(id);
  // Runs the 4 second ad to its end. In the history "watched to the end" comes before
  // "event:opened", because actions are recorded when they happen and events when they are
  // delivered, which is after this pump has moved time on.
  ads_->pump(4.0);
  ads_->close();
  ads_->pump(0.0);
  const auto r = ads_->report();
  std::vector<std::string> what;
  nlohmann::json request;
  for (const auto& e : r["history"]) {
    // Joins an entry's "what" with its event kind if it has one, giving names such as
    // "event:loaded", so the whole history compares as one list.
    what.push_back(e["what"].get<std::string>() + (e.contains("event") ? ":" + e["event"].get<std::string>() : ""));
    if (e["what"] == "load") request = e["request"];
  }
  EXPECT_EQ(what, (std::vector<std::string>{"initialise", "create", "load", "answer", "event:loaded", "show",
                                            "watched to the end", "event:opened", "event:reward_earned", "close",
                                            "event:closed"}));
  // Compared as parsed JSON, so the order of the keys does not matter, while the order inside the
  // two arrays does.
  EXPECT_EQ(request, nlohmann::json::parse(R"({"test_devices": ["SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"],
      "keywords": ["game"], "gender": "male", "birthday": "1985-01-01", "child_directed": false,
      "extras": {"color_bg": "9B30FF"}})"));
  EXPECT_EQ(r["settings"]["rewarded_unit"], AdSettings{}.rewarded_unit);
}

}  // namespace
}  // namespace qv
