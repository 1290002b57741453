/*
 * Renders inline recipes and measures the resulting samples, so the synthesis is tested from
 * recipe text to clip without looking at its inner stages. Pitch is read from zero crossings,
 * filtering from the jumps between neighbouring samples, and fades and offset from levels in
 * chosen windows. One recipe that mixes many features is also pinned to a hash of its encoded
 * bytes, so a small numeric change shows even where the tolerant checks still pass. The last test
 * compares the deterministic maths functions with the standard library.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SfxTestSupport.h"
#include "sfx/ClipStats.h"
#include "sfx/DetMath.h"
#include "sfx/WavFile.h"

namespace qv::sfx {
namespace {

// Every feature at once, so a change anywhere in the synthesis shows in its bytes.
constexpr const char* kEverything = R"({
  "kind": "sequence", "seed": 99, "tempo": 150, "beats_per_bar": 2, "steps_per_beat": 2, "bars": 2,
  "loop": true,
  "instruments": {
    "a": {"wave": "square", "envelope": {"attack": 0.01, "punch": 0.5, "decay": 0.1},
          "pitch": {"slide": 0.5, "delta_slide": -2}, "vibrato": {"depth": 0.5, "speed": 7},
          "arpeggio": [{"at": 0.05, "semitones": 7}], "duty": {"start": 0.3, "sweep": 0.5},
          "low_pass": {"cutoff": 3000, "sweep": -1, "resonance": 0.4}, "phaser": {"offset": 2, "sweep": 3},
          "repeat": 0.08},
    "b": {"wave": "noise", "gated": false, "envelope": {"sustain": 0.02, "decay": 0.2},
          "pitch": {"frequency": 2000}, "high_pass": {"cutoff": 500, "sweep": 1}},
    "c": {"wave": "saw", "envelope": {"decay": 0.05}}, "d": {"wave": "triangle"}, "e": {"wave": "sine"}
  },
  "tracks": [
    {"instrument": "a", "notes": "C5 - E5 G4 - - . Bb4"}, {"instrument": "b", "notes": "x ."},
    {"instrument": "c", "volume": 0.3, "transpose": -12, "notes": "C3 . . F#3"},
    {"instrument": "d", "volume": 0.3, "notes": "E4 - - -"}, {"instrument": "e", "volume": 0.3, "notes": "G4 - - -"}
  ]})";

// 64-bit FNV-1a: xor in a byte, then multiply, wrapping modulo 2^64. The unsigned loop variable
// matters, because a signed char of 0x80 or above would sign-extend and give another hash on some
// machines.
uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

TEST(Synthesis, SameRecipeGivesIdenticalBytesOnEveryRunAndMachine) {
  // Two renders in one process show whether state leaks from one render into the next; the fixed
  // hash further down covers differences between builds.
  const std::string first = WavFile::encode(test::render_text(kEverything).samples, kSampleRate);
  const std::string second = WavFile::encode(test::render_text(kEverything).samples, kSampleRate);
  EXPECT_EQ(first, second);
  // The same recipe must give these bytes on every machine and compiler. If a deliberate
  // change to the synthesis moves them, check the shipped clips by ear and update the value.
  EXPECT_EQ(fnv1a(first), 0xc1926c6463fd3738ull) << std::hex << fnv1a(first);
}

TEST(Synthesis, TheSeedDecidesTheNoise) {
  const auto noise = [](int seed) {
    return test::render_text(R"({"kind": "effect", "wave": "noise", "seed": )" + std::to_string(seed) + "}").samples;
  };
  // Without this check, noise that differed on each run would also pass the inequality below.
  EXPECT_EQ(noise(5), noise(5));
  EXPECT_NE(noise(5), noise(6));
}

TEST(Synthesis, EachWavePlaysAtItsFrequency) {
  struct Case {
    const char* wave;
    double hz;
  };
  const Case cases[] = {{"sine", 440}, {"square", 220}, {"saw", 330}, {"triangle", 880}, {"sine", 61.5}};
  for (const Case& c : cases) {
    const Clip clip = test::render_text(std::string(R"({"kind": "effect", "wave": ")") + c.wave +
                                        R"(", "envelope": {"sustain": 1, "decay": 0}, "pitch": {"frequency": )" +
                                        std::to_string(c.hz) + "}}");
    // The window skips the first and last tenth of the one-second tone and spans 0.8 s. One
    // crossing more or less therefore moves the result by 1.25 Hz, just inside the 1.5 tolerance.
    EXPECT_NEAR(test::crossings_per_second(clip.samples, 4410, 39690), c.hz, 1.5) << c.wave << " " << c.hz;
  }
}

TEST(Synthesis, SlideArpeggioAndRepeatMoveThePitch) {
  // The text in `fields` continues inside the open "pitch" object, so each caller must close that
  // brace itself. This lets it add pitch settings before the brace and sibling keys such as
  // "arpeggio" after it.
  const auto pitch_at = [](const std::string& fields, double from, double to) {
    const Clip clip = test::render_text(R"({"kind": "effect", "wave": "sine",
        "envelope": {"sustain": 1, "decay": 0}, "pitch": {"frequency": 400)" + fields + "}");
    return test::crossings_per_second(clip.samples, static_cast<size_t>(from * kSampleRate),
                                      static_cast<size_t>(to * kSampleRate));
  };
  // One octave per second: about 400 Hz at the start, 800 at the end.
  EXPECT_NEAR(pitch_at(R"(, "slide": 1})", 0.0, 0.1), 400 * std::pow(2.0, 0.05), 15);
  // The count averages over the window, so the expected value is the pitch at its middle: 400 *
  // 2^0.95 is about 773 Hz. In a tenth of a second one crossing is worth 10 Hz, hence the wide
  // tolerance.
  EXPECT_NEAR(pitch_at(R"(, "slide": 1})", 0.9, 1.0), 400 * std::pow(2.0, 0.95), 20);
  // Falling one octave per second, 400 Hz reaches 300 after about 0.42 s, well before the window
  // opens.
  EXPECT_NEAR(pitch_at(R"(, "slide": -1, "min": 300})", 0.7, 1.0), 300, 5);  // held at the floor
  // Twelve semitones up after half a second.
  EXPECT_NEAR(pitch_at(R"(}, "arpeggio": [{"at": 0.5, "semitones": 12}])", 0.1, 0.45), 400, 5);
  EXPECT_NEAR(pitch_at(R"(}, "arpeggio": [{"at": 0.5, "semitones": 12}])", 0.55, 0.95), 800, 5);
  // Repeat restarts the slide: the second quarter-second sounds like the first.
  EXPECT_NEAR(pitch_at(R"(, "slide": 2}, "repeat": 0.25)", 0.25, 0.3), pitch_at(R"(, "slide": 2})", 0.0, 0.05), 25);
}

TEST(Synthesis, LowPassDarkensAndHighPassThinsTheSound) {
  // The average jump between neighbouring samples grows with high-frequency content.
  const auto roughness = [](const std::string& filter) {
    const Clip clip = test::render_text(R"({"kind": "effect", "wave": "noise", "volume": 0.5,
        "envelope": {"sustain": 0.5, "decay": 0}, "pitch": {"frequency": 2000})" + filter + "}");
    double sum = 0, level = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i) {
      sum += std::fabs(clip.samples[i] - clip.samples[i - 1]);
      level += std::fabs(clip.samples[i]);
    }
    // Dividing by the summed level cancels loudness, so a filter that merely made the noise
    // quieter would leave the ratio unchanged.
    return sum / level;
  };
  const double plain = roughness("");
  EXPECT_LT(roughness(R"(, "low_pass": {"cutoff": 500})"), plain * 0.3);
  EXPECT_GT(roughness(R"(, "high_pass": {"cutoff": 6000})"), plain * 1.2);
}

TEST(Synthesis, OneShotsFadeToSilenceAndCarryNoOffset) {
  // A square with a narrow duty has a large offset and starts at full level with no attack.
  const Clip clip = test::render_text(R"({"kind": "effect", "wave": "square", "volume": 0.5,
      "duty": {"start": 0.1}, "envelope": {"sustain": 1.0, "decay": 0}})");
  const ClipStats s = ClipStats::of(clip);
  EXPECT_EQ(clip.samples.front(), 0);
  EXPECT_EQ(clip.samples.back(), 0);
  // Peak of the samples in [from, to) as a fraction of full scale.
  const auto loudest = [&](size_t from, size_t to) {
    int m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(static_cast<int>(clip.samples[i])));
    return m / 32768.0;
  };
  EXPECT_LT(loudest(0, 10), 0.1);
  EXPECT_LT(loudest(clip.samples.size() - 40, clip.samples.size()), 0.1);
  // The level in the body must survive, so the quiet edges cannot come from turning the whole clip
  // down.
  EXPECT_GT(loudest(1000, 2000), 0.4);
  // At volume 0.5 the wave spends a tenth of its time at +0.5 and the rest at -0.5: 0.05 - 0.45 =
  // -0.4.
  EXPECT_LT(std::fabs(s.dc), 0.02);  // the raw wave's offset is -0.4
  EXPECT_EQ(clip.clipped, 0);
}

TEST(Synthesis, LoudRecipesAreLimitedAndCounted) {
  const Clip clip = test::render_text(R"({"kind": "effect", "wave": "square", "volume": 1,
      "envelope": {"sustain": 0.2, "punch": 1, "decay": 0}})");
  EXPECT_GT(clip.clipped, 0);
  EXPECT_EQ(ClipStats::of(clip).peak, 1.0);
}

TEST(DetMath, MatchesTheLibraryFunctionsClosely) {
  // The ratio checks relative error, as the values run from 2^-12 to 2^12. The sine below is
  // compared by difference instead, because it passes through zero.
  for (double x = -12.0; x <= 12.0; x += 0.37) EXPECT_NEAR(det_exp2(x) / std::exp2(x), 1.0, 1e-13) << x;
  for (double t = -3.0; t <= 3.0; t += 0.013)
    EXPECT_NEAR(det_sin_turns(t), std::sin(6.283185307179586 * t), 1e-13) << t;
  EXPECT_DOUBLE_EQ(note_frequency(69), 440.0);
  // Nine semitones below note 69: 440 * 2^(-9/12) is about 261.6256.
  EXPECT_NEAR(note_frequency(60), 261.6256, 1e-4);
}

}  // namespace
}  // namespace qv::sfx
