// The aim model's rate limit and events, and the view's animation calls on the hero's tracks.

#include "ShootingScene.h"

namespace qv::test {
namespace {

struct IntervalCase {
  const char* name;
  double gap;          // seconds of game time between two TryShoot calls
  bool in_flight;      // an arrow flies at the first call
  int shoot_events;
};

class ShootInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ShootInterval, ASecondRequestNeedsMoreThanTheIntervalBetween) {
  const IntervalCase c = GetParam();
  ShootingScene s;
  s.run(1.0);
  int shots = 0;
  s.model().ShootEvent.add_listener([&] { ++shots; });
  s.hero().FireInProgress = c.in_flight;
  s.model().TryShoot();
  s.hero().FireInProgress = false;
  s.rt().run_frame(c.gap);
  s.model().TryShoot();
  EXPECT_EQ(shots, c.shoot_events);
}

INSTANTIATE_TEST_SUITE_P(Model, ShootInterval,
                         ::testing::Values(IntervalCase{"TooSoon", 0.10, false, 1}, IntervalCase{"ExactlyTheInterval", 0.12, false, 1},
                                           IntervalCase{"JustAfter", 0.13, false, 2},
                                           // Refused for the arrow in flight, yet its time still counts.
                                           IntervalCase{"FirstInFlightStillStamps", 0.10, true, 0},
                                           IntervalCase{"FirstInFlightThenLater", 0.13, true, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Model, AimingNeedsTheBowFreeAndStoppingShootsOnlyAShowingAim) {
  ShootingScene s;
  s.run(1.0);
  game::QVNBeginnerModel& m = s.model();
  int started = 0, stopped = 0;
  m.StartAimEvent.add_listener([&] { ++started; });
  m.StopAimEvent.add_listener([&] { ++stopped; });

  s.hero().FireInProgress = true;
  m.StartAim();
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(m.readytoaim);
  m.StopAim();  // no aim showing: no event, whatever the interval
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(m.state, game::QVNBeginnerBodyState::Aim);

  s.hero().FireInProgress = false;
  m.StartAim();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(m.readytoaim);
  m.StopAim();
  m.StopAim();  // raised once: the first cleared readytoaim
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(m.readytoaim);

  m.StartAim();
  m.Empty();
  EXPECT_EQ(m.state, game::QVNBeginnerBodyState::idle);
  EXPECT_FALSE(m.readytoaim);
}

// What a track shows and how many entries wait behind it.
struct TrackShows {
  int track;
  const char* current;  // nullptr: the track is empty
  size_t queued;
};

void expect_tracks(const AnimationState& state, std::initializer_list<TrackShows> want) {
  for (const TrackShows& w : want) {
    const PlayEntry* e = state.current(w.track);
    if (!w.current) {
      EXPECT_EQ(e, nullptr) << "track " << w.track;
      continue;
    }
    ASSERT_NE(e, nullptr) << "track " << w.track;
    EXPECT_EQ(e->animation_name(), w.current) << "track " << w.track;
    EXPECT_EQ(state.queued(w.track), w.queued) << "track " << w.track;
    EXPECT_FLOAT_EQ(e->sprite_switch_at(), 1.0f) << "track " << w.track;
  }
}

TEST(View, TheShotSetsReleaseAndRecoilAndQueuesTheIdleLoopsOnlyForAnArrowInFlight) {
  for (const bool in_flight : {true, false}) {
    SCOPED_TRACE(in_flight ? "arrow in flight" : "no arrow");
    ShootingScene s;
    s.run(0.2);
    AnimationState& st = *s.skeleton().state();
    s.view().StartPlayingAim();
    expect_tracks(st, {{2, "Aim", 0}});
    EXPECT_TRUE(st.current(2)->loop());

    game::QVNBeginnerView::canAIM = true;
    s.hero().FireInProgress = in_flight;
    s.view().PlayShoot();
    EXPECT_FALSE(game::QVNBeginnerView::canAIM);
    expect_tracks(st, {{2, "release", in_flight ? 2u : 0u}, {1, "releasAim", 1}});
    EXPECT_FALSE(st.current(2)->loop());
    EXPECT_FALSE(st.current(1)->loop());
    if (!in_flight) continue;
    s.run(0.4);  // release is over: the first idle loop follows it
    expect_tracks(st, {{2, "idlenormal", 1}});
    EXPECT_TRUE(st.current(2)->loop());
    s.run(0.6);
    expect_tracks(st, {{2, "idle", 0}});
  }
}

TEST(View, TheRecoilFadesAwayAfterItsEnd) {
  ShootingScene s;
  s.run(0.2);
  AnimationState& st = *s.skeleton().state();
  s.view().PlayShoot();
  s.run(0.2);  // the fade starts 0.1 s after the recoil began and blends it away over 0.5 s
  ASSERT_NE(st.current(1), nullptr);
  EXPECT_TRUE(st.current(1)->is_fade_out());
  EXPECT_FLOAT_EQ(st.current(1)->mix_duration(), 0.5f);
  s.run(0.6);
  EXPECT_EQ(st.current(1), nullptr);
}

TEST(View, ReturningToIdleQueuesAFastFocusWhoseEndAllowsTaps) {
  ShootingScene s;
  AnimationState& st = *s.skeleton().state();
  EXPECT_FALSE(game::QVNBeginnerView::canAIM);
  s.frames(1);  // the model's first frame: focus -> idle
  EXPECT_FALSE(game::QVNBeginnerView::canAIM);
  ASSERT_NE(st.current(2), nullptr);
  EXPECT_EQ(st.current(2)->animation_name(), "focus");
  EXPECT_FLOAT_EQ(st.current(2)->time_scale(), 40.0f);
  EXPECT_FALSE(st.current(2)->loop());
  ASSERT_NE(st.current(3), nullptr);
  EXPECT_TRUE(st.current(3)->is_fade_out());
  s.frames(2);  // one second of animation at 40 times speed
  EXPECT_TRUE(game::QVNBeginnerView::canAIM);
}

TEST(View, AnAimStartedBeforeFocusEndsDiscardsItAndTapsStayOff) {
  ShootingScene s;
  AnimationState& st = *s.skeleton().state();
  s.hero().FireInProgress = true;
  s.view().PlayShoot();  // release, then the idle loops, on track 2
  s.hero().FireInProgress = false;
  s.model().state = game::QVNBeginnerBodyState::Aim;
  s.frames(1);  // back to idle: focus queued behind the loops
  EXPECT_EQ(st.queued(2), 3u);
  s.view().StartPlayingAim();
  EXPECT_EQ(st.queued(2), 0u);
  s.run(3.0);
  EXPECT_FALSE(game::QVNBeginnerView::canAIM);
}

TEST(View, ASkeletonWithoutTheSettlingAnimationIsReportedOnceAndStillAllowsTaps) {
  SceneOptions o;
  o.skeleton = test_skeleton(1.0f);
  o.skeleton.replace(o.skeleton.find("\"focus\""), 7, "\"focus2\"");
  ShootingScene s(o);
  s.run(0.5);
  EXPECT_TRUE(game::QVNBeginnerView::canAIM);
  int reports = 0;
  for (const auto& line : s.session->log().lines())
    reports += line.text == "QVNBeginnerView on Tarvik/Aim: focus names animation \"focus\", which skeletons/test.json does not have; it is not played";
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace qv::test
