#include "sfx/Sequencer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SfxTestSupport.h"
#include "sfx/ClipStats.h"

namespace qv::sfx {
namespace {

// 120 bpm, one step per beat: each step is exactly half a second (22050 samples).
std::string piece(bool loop, const std::string& instrument, const std::string& notes) {
  return std::string(R"({"kind": "sequence", "tempo": 120, "beats_per_bar": 4, "steps_per_beat": 1,
      "bars": 1, "loop": )") + (loop ? "true" : "false") + R"(, "instruments": {"i": )" + instrument +
         R"(}, "tracks": [{"instrument": "i", "notes": ")" + notes + R"("}]})";
}

constexpr const char* kTone = R"({"wave": "sine", "volume": 0.5, "envelope": {"attack": 0.005, "decay": 0.05}})";

// First sample whose level passes `level`, or -1.
long onset(const std::vector<int16_t>& s, size_t from, double level = 0.05) {
  for (size_t i = from; i < s.size(); ++i)
    if (std::abs(static_cast<int>(s[i])) > level * 32768) return static_cast<long>(i);
  return -1;
}

TEST(Sequencer, NotesStartOnTheirStepAndHoldForTheirLength) {
  const Clip clip = test::render_text(piece(false, kTone, ". A4 - ."));
  const long start = onset(clip.samples, 0);
  EXPECT_GE(start, 22050);
  EXPECT_LT(start, 22050 + 300);  // within the 5 ms attack
  // Held two steps (1 s), then a 50 ms decay; the trailing rest is not kept.
  EXPECT_NEAR(static_cast<double>(clip.samples.size()), 22050 * 3 + 0.05 * 44100, 2);
  EXPECT_NEAR(test::crossings_per_second(clip.samples, 23000, 60000), 440, 3);
}

TEST(Sequencer, ShortPatternsRepeatToFillThePiece) {
  const std::string json = R"({"kind": "sequence", "tempo": 120, "beats_per_bar": 4, "steps_per_beat": 1,
      "bars": 1, "loop": true, "instruments": {"i": )" + std::string(kTone) +
                           R"(}, "tracks": [{"instrument": "i", "notes": "C5 ."}]})";
  const Clip clip = test::render_text(json);
  ASSERT_EQ(clip.samples.size(), 4u * 22050u);
  EXPECT_NE(onset(clip.samples, 44100), -1);
  EXPECT_LT(onset(clip.samples, 44100), 44100 + 300);
}

TEST(Sequencer, ALoopFoldsRingingTailsOntoItsStartSoTheSeamIsSmooth) {
  // The last note is held over the end: its tail must sound at the start of the clip.
  const Clip looped = test::render_text(piece(true, kTone, ". . . A4"));
  ASSERT_EQ(looped.samples.size(), 4u * 22050u);
  EXPECT_TRUE(looped.loop);
  EXPECT_NE(onset(looped.samples, 0), -1);
  EXPECT_LT(onset(looped.samples, 0), 100);  // the tail plays right at the start
  const ClipStats s = ClipStats::of(looped);
  EXPECT_LE(s.seam, s.largest_step + 1e-9);  // the wrap is no bigger a jump than any inside

  // Without loop the same pattern just ends after the note's decay.
  const Clip once = test::render_text(piece(false, kTone, ". . . A4"));
  EXPECT_GT(once.samples.size(), 4u * 22050u);
  EXPECT_EQ(onset(once.samples, 0), onset(once.samples, 60000));
}

TEST(Sequencer, UngatedInstrumentsKeepTheirOwnLengthAndPitch) {
  const Clip clip = test::render_text(
      piece(false, R"({"wave": "sine", "gated": false, "pitch": {"frequency": 300},
                       "envelope": {"sustain": 0.2, "decay": 0.0}})", "x - - -"));
  EXPECT_NEAR(static_cast<double>(clip.samples.size()), 0.2 * 44100, 2);
  EXPECT_NEAR(test::crossings_per_second(clip.samples, 500, 8000), 300, 8);
}

}  // namespace
}  // namespace qv::sfx
