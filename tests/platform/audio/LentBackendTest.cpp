// One runtime's sound over another's backend: a held voice's time stands still, whoever pauses
// what; the borrowing runtime pauses, quiets and stops only its own voices; the lending one's
// pause waits for the end of its hold.
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/LentBackend.h"
#include "platform/audio/SilentBackend.h"
#include "support/RecordingSound.h"

namespace qv {
namespace {

TEST(SilentBackend, AHeldVoiceLastsItsLengthInTheTimeItSounded) {
  struct Step {
    double t;
    std::function<void(SilentBackend&, uint64_t, double)> act;
  };
  auto hold = [](bool h) { return [h](SilentBackend& b, uint64_t v, double t) { b.set_voice_held(v, h, t); }; };
  auto pause = [](bool p) { return [p](SilentBackend& b, uint64_t, double t) { b.set_paused(p, t); }; };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    double ends;  // when the one-second voice started at 0 stops
  };
  const std::vector<Case> cases = {
      {"never held", {}, 1.0},
      {"held 0.4 to 10", {{0.4, hold(true)}, {10.0, hold(false)}}, 10.6},
      {"held twice", {{0.2, hold(true)}, {1.2, hold(false)}, {1.5, hold(true)}, {2.5, hold(false)}}, 3.0},
      {"held inside a pause", {{0.2, pause(true)}, {0.5, hold(true)}, {3.0, pause(false)}, {5.0, hold(false)}}, 5.8},
      {"a pause inside a hold", {{0.2, hold(true)}, {0.5, pause(true)}, {3.0, pause(false)}, {5.0, hold(false)}}, 5.8},
      {"let go during a pause", {{0.2, hold(true)}, {0.5, pause(true)}, {1.0, hold(false)}, {3.0, pause(false)}}, 3.8},
      {"let go without a hold", {{0.5, hold(false)}}, 1.0},
  };
  for (const Case& c : cases) {
    SilentBackend b;
    const uint64_t v = b.start(ClipSource{"one.wav", 1.0}, 1.0f, false, 0.0);
    for (const Step& s : c.steps) s.act(b, v, s.t);
    EXPECT_TRUE(b.playing(v, c.ends - 0.05)) << c.what;
    EXPECT_FALSE(b.playing(v, c.ends + 0.05)) << c.what;
  }
}

TEST(LentBackend, TheBorrowersVoicesAreItsOwnToPauseQuietAndStop) {
  test::SoundCalls calls;
  test::RecordingSound lender(calls);
  const uint64_t game = lender.start(ClipSource{"music.wav", 10.0}, 1.0f, true, 0.0);
  lender.set_voice_held(game, true, 0.0);  // the lender's runtime holds its own
  calls.calls.clear();
  {
    LentBackend lent(lender);
    const uint64_t shot = lent.start(ClipSource{"shot.wav", 2.0}, 1.0f, false, 100.0);
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(calls.started(), std::vector<std::string>{"shot"});

    // Its pause and the window's absence hold its voices, each until both are over.
    lent.set_paused(true, 100.5);
    lent.set_away(true, 100.6);
    lent.set_paused(false, 101.0);
    EXPECT_EQ(calls.count("let go"), 0u) << "let go while the window is away";
    lent.set_away(false, 104.0);
    EXPECT_EQ(calls.count("pause") + calls.count("resume"), 0u) << "the lender itself was paused";
    EXPECT_EQ(calls.count("hold"), 1u);
    EXPECT_EQ(calls.count("let go"), 1u);
    EXPECT_TRUE(lent.playing(shot, 105.0));  // 2 s of sound: 0.5 before the hold, 1.5 after 104
    EXPECT_FALSE(lent.playing(shot, 105.6));

    // Quiet: what starts plays its length without reaching the lender.
    lent.set_quiet(true);
    const uint64_t skipped = lent.start(ClipSource{"blast.wav", 1.0}, 1.0f, false, 106.0);
    lent.set_quiet(false);
    EXPECT_TRUE(lent.playing(skipped, 106.5));
    EXPECT_EQ(calls.started(), std::vector<std::string>{"shot"});

    lent.update(106.8);  // a frame: the shot is over
    const uint64_t cry = lent.start(ClipSource{"cry.wav", 5.0}, 1.0f, false, 107.0);
    EXPECT_TRUE(lent.playing(cry, 108.0));
  }
  // Gone: its voice still sounding is stopped, the lender's own is left held.
  EXPECT_EQ(calls.started(), (std::vector<std::string>{"shot", "cry"}));
  EXPECT_EQ(calls.count("stop"), 1u);
  EXPECT_EQ(calls.count("stop", game), 0u);
  EXPECT_TRUE(lender.playing(game, 500.0));
}

TEST(AudioSystem, APauseAskedDuringAHoldReachesTheBackendWhenTheHoldEnds) {
  struct Case {
    const char* what;
    std::vector<bool> pauses;  // asked during the hold, in turn
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"none", {}, {}},
      {"paused", {true}, {"pause"}},
      {"paused and resumed", {true, false}, {}},
  };
  for (const Case& c : cases) {
    test::SoundCalls calls;
    AudioSystem audio(std::make_unique<test::RecordingSound>(calls));
    audio.hold(true, 1.0);
    for (bool p : c.pauses) audio.set_paused(p, 2.0);
    EXPECT_TRUE(calls.calls.empty()) << c.what;
    audio.hold(false, 3.0);
    std::vector<std::string> got;
    for (const auto& call : calls.calls) got.push_back(call.what);
    EXPECT_EQ(got, c.after) << c.what;
  }
}

}  // namespace
}  // namespace qv
