#pragma once
// One synthesised sound: an oscillator shaped by an envelope, pitch movement and filters.
// Times are seconds, frequencies hertz, pitch moves in octaves or semitones, so a designer can
// read a recipe without knowing the synthesiser. A field left out of the JSON keeps the value
// written here, which is a plain, audible beep.

#include <cstdint>
#include <vector>

namespace qv::sfx {

enum class Wave { square, saw, sine, noise, triangle };

struct ArpeggioStep {
  double at = 0.0;         // seconds after the sound (or its latest repeat) starts
  double semitones = 0.0;  // offset from the base pitch from then on; steps do not add up
};

struct EffectRecipe {
  Wave wave = Wave::square;

  // Envelope: rise to 1 + punch over attack, ease back to 1 over sustain, fall to 0 over decay.
  double attack = 0.0;
  double sustain = 0.1;
  double punch = 0.0;
  double decay = 0.2;

  // Pitch. slide is octaves per second (negative falls), delta_slide changes slide per second.
  // The pitch is held inside [min_frequency, max_frequency].
  double frequency = 440.0;
  double min_frequency = 20.0;
  double max_frequency = 16000.0;
  double slide = 0.0;
  double delta_slide = 0.0;

  double vibrato_depth = 0.0;  // semitones either way
  double vibrato_speed = 0.0;  // Hz

  std::vector<ArpeggioStep> arpeggio;  // sorted by `at`

  // Square wave only: the high part of each period, 0.5 is a plain square.
  double duty = 0.5;
  double duty_sweep = 0.0;  // per second

  // Resonant low-pass (cutoff 0 = off) and one-pole high-pass (cutoff 0 = off); sweeps are
  // octaves per second.
  double low_pass_cutoff = 0.0;
  double low_pass_sweep = 0.0;
  double low_pass_resonance = 0.0;  // 0..1
  double high_pass_cutoff = 0.0;
  double high_pass_sweep = 0.0;

  // Phaser: the sound plus a copy delayed by offset milliseconds; sweep in ms per second.
  double phaser_offset = 0.0;
  double phaser_sweep = 0.0;
  bool phaser_on = false;

  // Every `repeat` seconds the pitch, slide, arpeggio and duty start over (0 = never); the
  // envelope runs on, which makes trills, sirens and laughs from one voice.
  double repeat = 0.0;

  double volume = 0.5;  // linear gain, 0..1

  // Sequencer instruments only: true takes the note's held length as the sustain; false keeps
  // this recipe's own sustain whatever the note's length (drums).
  bool gated = true;

  uint64_t seed = 1;

  double duration() const { return attack + sustain + decay; }
};

}  // namespace qv::sfx
