/*
 * Tests the player that runs animations on numbered tracks and poses a skeleton with the result.
 * Calls to play and queue fill a track, update moves time forward and fires completions, and apply
 * writes the pose, so a check on a bone has to apply first. A small arm skeleton is used, whose
 * animations last one second where timing matters, and the expected times and angles can be worked
 * out by hand from that.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "platform/skeleton/AnimationState.h"

namespace qv {
namespace {

// The arm skeleton with a state that records completions and reported problems.
struct Rig {
  std::shared_ptr<const SkeletonData> data = test::load(test::kArmSkeleton, "arm.json");
  SkeletonInstance skeleton{data};
  std::vector<std::string> problems;
  // The callback writes to problems, so that list is declared before the state and exists for as
  // long as the state does.
  AnimationState state{data, [this](const std::string& m) { problems.push_back(m); }};
  std::vector<std::pair<int, std::string>> completions;

  Rig() {
    // Both callbacks capture the address of this Rig, so a Rig must not be copied or moved once it
    // is built.
    state.set_completion_listener([this](int track, const std::string& name) { completions.emplace_back(track, name); });
  }
  // Poses the skeleton before reading the angle, so calling this changes the skeleton but does not
  // advance time.
  float arm() {
    state.apply(skeleton);
    return skeleton.find_bone("arm")->rotation();
  }
  std::string shown(int track) const {
    const PlayEntry* e = state.current(track);
    return !e ? "(empty)" : e->is_fade_out() ? "(fade)" : e->animation_name();
  }
  // Advances in small steps, as frames would.
  void run(float seconds, float step = 0.01f) {
    // Rounding is needed because a quotient such as 0.5 / 0.01 may fall just under 50 in floating
    // point, and cutting it off would lose a frame.
    const long steps = std::lround(seconds / step);
    for (long i = 0; i < steps; ++i) state.update(step);
  }
};

TEST(AnimationState, PlayReplacesTheTrackAndDiscardsItsQueue) {
  Rig r;
  r.state.play(0, "raise", false);
  r.state.queue(0, "hold90", true, 0);
  r.state.queue(0, "lower", false, 0);
  // Stops half way through the one-second "raise", so it has not completed when it is replaced.
  r.run(0.5f);
  r.state.play(0, "slide", true);
  EXPECT_EQ(r.state.queued(0), 0u);
  r.run(5);
  EXPECT_EQ(r.shown(0), "slide");
  EXPECT_FLOAT_EQ(r.arm(), 0);  // raise was replaced without a blend; slide leaves the arm at setup
  for (const auto& [track, name] : r.completions) EXPECT_EQ(name, "slide");  // nothing discarded completes
}

TEST(AnimationState, QueuedEntriesFollowInOrderAfterTheirDelay) {
  struct Case {
    const char* label;
    bool first_loops;
    float first_time_scale;
    float delay;
    float starts_at;  // seconds after the first entry started; < 0: never
  };
  // A delay of zero or less counts from the end of the entry before: 1 - 0.25 gives 0.75, and 1 -
  // 2 would be negative, so the entry starts at once. At double speed one pass takes 0.5 s. At
  // speed 0 the end is never reached, so the queued entry never starts.
  const std::vector<Case> cases = {
      {"at the end", false, 1, 0, 1.0f},
      {"before the end", false, 1, -0.25f, 0.75f},
      {"far before the end starts at once", false, 1, -2, 0.0f},
      {"positive delay counts from the start", false, 1, 0.4f, 0.4f},
      {"one pass of a loop", true, 1, 0, 1.0f},
      {"faster loop", true, 2, 0, 0.5f},
      {"paused loop never ends", true, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rig r;
    r.state.play(0, "raise", c.first_loops)->set_time_scale(c.first_time_scale);
    r.state.queue(0, "hold90", true, c.delay);
    float started = -1;
    // Waits at most 3 s of game time, which is well past the latest start in the table, so the
    // paused case ends too.
    for (int frame = 1; frame <= 300 && started < 0; ++frame) {
      r.state.update(0.01f);
      if (r.shown(0) == "hold90") started = frame * 0.01f;
    }
    if (c.starts_at < 0) {
      EXPECT_LT(started, 0);
    } else {
      // The start is seen only at the end of a frame, so it may be up to one 0.01 s frame late,
      // plus a little rounding.
      EXPECT_NEAR(started, c.starts_at, 0.0101f);
      // The frame's time past the start is carried into the new entry, not lost.
      EXPECT_NEAR(r.state.current(0)->animation_time(), started - c.starts_at, 1e-3f);
    }
  }
}

TEST(AnimationState, QueueRunsAfterEverythingAlreadyQueued) {
  Rig r;
  r.state.play(0, "raise", false);
  r.state.queue(0, "lower", false, 0);
  r.state.queue(0, "hold90", false, 0);
  EXPECT_EQ(r.state.queued(0), 2u);
  // With no delays and one second each, the changes come at 1 s and 2 s. The checks at 0.9, 1.1
  // and 2.1 s sit clear of them.
  r.run(0.9f);
  EXPECT_EQ(r.shown(0), "raise");
  r.run(0.2f);
  EXPECT_EQ(r.shown(0), "lower");
  EXPECT_FLOAT_EQ(r.arm(), -30);
  r.run(1.0f);
  EXPECT_EQ(r.shown(0), "hold90");
  EXPECT_FLOAT_EQ(r.arm(), 90);
}

TEST(AnimationState, FadeOutBlendsToWhatTheLowerTracksLeaveAfterItsDelay) {
  struct Case {
    float time;
    float arm;
  };
  for (const bool lower_track_plays : {false, true}) {
    SCOPED_TRACE(lower_track_plays ? "over a lowered arm" : "over the setup pose");
    Rig r;
    const float base = lower_track_plays ? -30.0f : 0.0f;
    if (lower_track_plays) r.state.play(0, "lower", true);
    r.state.play(1, "hold90", false);
    r.state.queue_fade_out(1, 0.5f, 0.1f);
    // The fade starts after 0.1 s and lasts 0.5 s, so it is half done at 0.35 and finished at 0.6.
    // Half way the arm is at 45 over the setup pose, and at 90 - 60 = 30 over the lowered arm.
    const std::vector<Case> cases = {
        {0.05f, 90}, {0.1f, 90}, {0.35f, 90 + (base - 90) * 0.5f}, {0.6f, base}, {1.0f, base}};
    float now = 0;
    for (const Case& c : cases) {
      // The times in the table are absolute, so only the difference to the last one is passed on.
      r.state.update(c.time - now);
      now = c.time;
      EXPECT_NEAR(r.arm(), c.arm, 0.5f) << "at " << c.time;
    }
    EXPECT_EQ(r.state.current(1), nullptr);  // the track is empty once faded
  }
  Rig r;  // on an empty track a fade-out has nothing to fade and leaves nothing behind
  r.state.queue_fade_out(3, 0.5f, 0.1f);
  r.run(1);
  EXPECT_EQ(r.state.current(3), nullptr);
}

TEST(AnimationState, CompletionAtFortyTimesSpeedAfterWhatWasQueuedBefore) {
  Rig r;
  int handled = 0;
  r.state.play(2, "hold90", true);
  r.run(0.5f);
  PlayEntry* focus = r.state.queue(2, "raise", false, 0);
  // The entry is still waiting at this point. Its speed and handler can be set through the
  // returned pointer before it starts. At 40× its one second takes 0.025 s.
  focus->set_time_scale(40);
  focus->set_on_complete([&](int track, const std::string& name) {
    EXPECT_EQ(track, 2);
    EXPECT_EQ(name, "raise");
    ++handled;
  });
  r.state.update(0.49f);  // hold90 is still on its first pass
  EXPECT_EQ(handled, 0);
  r.state.update(0.02f);  // hold90's pass ends at 1.0; raise gets the 0.01 s left over: 0.4 s at 40×
  EXPECT_EQ(r.shown(2), "raise");
  EXPECT_EQ(handled, 0);
  r.state.update(0.016f);  // 0.026 s at 40× passes raise's 1 s
  EXPECT_EQ(handled, 1);
  r.run(1);
  EXPECT_EQ(handled, 1);  // a non-looping entry completes once
  EXPECT_FLOAT_EQ(r.arm(), 90);  // and then holds its last frame
  const std::vector<std::pair<int, std::string>> expected = {{2, "hold90"}, {2, "raise"}};
  EXPECT_EQ(r.completions, expected);  // the loop completed its one pass too
}

TEST(AnimationState, LoopsCompleteEachLoopAtMostOncePerUpdate) {
  Rig r;
  r.state.play(0, "raise", true);
  // Ends at 3.05 s, just past the third loop end, so that rounding in 61 small steps can't decide
  // the count.
  r.run(3.05f, 0.05f);
  EXPECT_EQ(r.completions.size(), 3u);
  // Time goes from 3.05 to 5.55 and passes the ends at 4 and 5, but only one completion is added.
  r.state.update(2.5f);  // a long hitch crosses two loop ends
  EXPECT_EQ(r.completions.size(), 4u);
}

TEST(AnimationState, CompletionHandlersMayStartAnimations) {
  Rig r;
  // The handler runs inside update and replaces the very entry that is completing, so the state
  // must not go on using that entry after the call.
  r.state.play(0, "raise", false)->set_on_complete([&](int, const std::string&) {
    r.state.play(0, "lower", false);
    r.state.queue(0, "hold90", false, 0);
  });
  r.run(1.05f);
  EXPECT_EQ(r.shown(0), "lower");
  EXPECT_FLOAT_EQ(r.arm(), -30);
  r.run(1.1f);
  EXPECT_EQ(r.shown(0), "hold90");
}

TEST(AnimationState, MixBlendsFromThePreviousEntryTheShortWayRound) {
  struct Case {
    const char* from;
    const char* to;
    float at;  // seconds into a 0.4 s mix
    float arm;
  };
  // Half way from 90 to -30 is 30. The 170 to -170 case must take the short path of 20 degrees.
  const std::vector<Case> cases = {
      {"hold90", "lower", 0.0f, 90},  {"hold90", "lower", 0.2f, 30},  {"hold90", "lower", 0.4f, -30},
      {"near_half", "other_half", 0.2f, 180},  // 170 to -170 passes 180, not 0
      {"raise", "slide", 0.2f, 90 * 0.5f},     // a channel only the old entry keys blends back to setup
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Rig r;
    r.state.play(0, c.from, false);
    r.run(1.0f);
    // The mix is set on the new entry and says how long the old one is blended out. Nothing is
    // applied between the two calls, so the change takes effect from the first pose.
    r.state.play(0, c.to, false)->set_mix_duration(0.4f);
    r.run(c.at, 0.005f);
    // Compares angles modulo 360, because 180 and -180 are the same pose.
    EXPECT_NEAR(std::remainder(r.arm() - c.arm, 360.0f), 0, 0.5f) << "at " << c.at;
  }
}

TEST(AnimationState, HigherTracksOverrideOnlyWhatTheyKey) {
  Rig r;
  r.state.play(0, "lower", true);
  r.state.play(1, "slide", true);
  r.run(1);
  EXPECT_FLOAT_EQ(r.arm(), -30);
  EXPECT_NEAR(r.skeleton.find_bone("hand")->local_position().y, 2, 0.05f);  // slide moved it half way
  r.state.play(2, "hold90", true);
  // No update has run since the play call, so a new entry must take part in the pose at time zero.
  // Clearing the track gives the arm back just as directly.
  EXPECT_FLOAT_EQ(r.arm(), 90);
  r.state.clear_track(2);
  EXPECT_FLOAT_EQ(r.arm(), -30);
}

TEST(AnimationState, BonesNoAnimationKeysKeepWhatTheGameSet) {
  Rig r;
  r.skeleton.find_bone("target")->set_local_position({7, 1});
  r.skeleton.find_bone("arm")->set_rotation(45);  // keyed by animations: they own it
  r.state.play(0, "slide", true);
  r.state.update(0.1f);
  r.state.apply(r.skeleton);
  EXPECT_EQ(r.skeleton.find_bone("target")->local_position(), (Vec2{7, 1}));
  // "slide" does not move the arm, but other animations in this data do, so apply returns it to
  // the setup angle and the 45 is lost. The target is keyed by none and keeps its position.
  EXPECT_FLOAT_EQ(r.skeleton.find_bone("arm")->rotation(), 0);
}

TEST(AnimationState, SpriteSwitchesTakeOverAtTheirShareOfTheMix) {
  Rig r;
  // Poses the skeleton and turns the index of the shown sprite into its name. A negative index
  // means that the slot shows nothing.
  const auto blade = [&] {
    r.state.apply(r.skeleton);
    const int s = r.skeleton.shown_sprite(0);
    return s < 0 ? std::string("(hidden)") : r.data->slots()[0].sprites[static_cast<std::size_t>(s)].name;
  };
  r.state.play(0, "shine", false);
  r.run(0.4f);
  EXPECT_EQ(blade(), "dull");  // the switch comes at 0.5
  r.run(0.2f);
  EXPECT_EQ(blade(), "shiny");

  PlayEntry* hide = r.state.play(0, "hide", false);
  hide->set_mix_duration(1.0f);
  // The share runs from 0 to 1 of the mix, so with 1.0 the new entry's sprite takes over only when
  // the full second has passed.
  hide->set_sprite_switch_at(1.0f);
  r.run(0.9f);
  EXPECT_EQ(blade(), "shiny");  // still the old entry's sprite until the blend is complete
  r.run(0.15f);
  EXPECT_EQ(blade(), "(hidden)");
  r.state.clear();
  EXPECT_EQ(blade(), "dull");  // nothing plays: the setup sprite
}

TEST(AnimationState, RefusedCallsAreReportedAndChangeNothing) {
  Rig r;
  r.state.play(0, "hold90", true);
  // Names are matched with their exact case, so "Hold90" does not find "hold90".
  EXPECT_EQ(r.state.play(0, "Hold90", true), nullptr);
  EXPECT_EQ(r.state.queue(0, "nope", true, 0), nullptr);
  EXPECT_EQ(r.state.play(-1, "raise", true), nullptr);
  // Tracks are numbered from 0, so kMaxTracks itself is the first number out of range.
  EXPECT_EQ(r.state.play(AnimationState::kMaxTracks, "raise", true), nullptr);
  EXPECT_EQ(r.state.queue(0, "raise", true, NAN), nullptr);
  EXPECT_EQ(r.state.queue_fade_out(0, -1, 0), nullptr);
  r.state.update(NAN);
  r.state.update(-1);
  // Six refused calls that return null plus two refused updates, each reported once.
  EXPECT_EQ(r.problems.size(), 8u);
  EXPECT_NE(r.problems[0].find("arm.json"), std::string::npos);
  EXPECT_NE(r.problems[0].find("'Hold90'"), std::string::npos);
  EXPECT_EQ(r.shown(0), "hold90");
  EXPECT_EQ(r.state.queued(0), 0u);

  PlayEntry* e = r.state.play(0, "raise", false);
  // The setters answer with false and keep the old value. They add nothing to the problem list, as
  // the count of 9 at the end shows.
  EXPECT_FALSE(e->set_time_scale(-2));
  EXPECT_FALSE(e->set_mix_duration(INFINITY));
  EXPECT_FALSE(e->set_sprite_switch_at(2));
  EXPECT_EQ(e->time_scale(), 1.0f);

  // Loaded from the same text, yet it is a separate data object. What counts is whether the
  // skeleton shares the state's data, not whether the contents are equal.
  SkeletonInstance other(test::load(test::kArmSkeleton, "other.json"));
  other.find_bone("arm")->set_rotation(12);
  r.state.apply(other);  // built from other data: not posed
  EXPECT_FLOAT_EQ(other.find_bone("arm")->rotation(), 12);
  EXPECT_EQ(r.problems.size(), 9u);
}

TEST(AnimationState, RestartingWithALongMixEveryFrameStaysBounded) {
  Rig r;
  for (int frame = 0; frame < 2000; ++frame) {
    // All 2000 frames together last 32 s against a mix of 1000 s, so no blend ever finishes and
    // each new entry arrives while older ones are still fading.
    r.state.play(0, frame % 2 ? "hold90" : "lower", true)->set_mix_duration(1000);
    r.state.update(0.016f);
    r.state.apply(r.skeleton);
  }
  // Checks that the many unfinished blends do not drive the angle to infinity or NaN.
  EXPECT_TRUE(std::isfinite(r.skeleton.find_bone("arm")->rotation()));
}

}  // namespace
}  // namespace qv
