/*
 * Synthesises one recipe tick by tick at four times the output rate and averages each group of
 * four ticks into a sample. Each tick works out the pitch, reads the waveform at the current
 * phase, then passes the value through the enabled filters and the phaser before the envelope
 * scales it. The phase, noise level, filter memories and delay line carry over from tick to tick,
 * so ticks must run in order. All of that state is local to one render call.
 */
#include "sfx/EffectVoice.h"

#include <algorithm>
#include <cmath>

#include "sfx/AudioFormat.h"
#include "sfx/DetMath.h"
#include "sfx/NoiseSource.h"

namespace qv::sfx {

namespace {

// 44100 * 4 = 176400 ticks per second.
constexpr double kTickRate = static_cast<double>(kSampleRate) * kOversample;
constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kMaxPhaserMs = 20.0;

// Band-limited step correction (polyBLEP): smooths the jump of a square or saw over one tick
// either side of it, which removes most of the harsh aliasing of naive waves.
double blep(double phase, double step) {
  // Just after the wrap the correction climbs from -1 to 0, and just before it rises from 0 to +1.
  // Added to a square's jump from -1 to 1, both sides meet at 0.
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

// With punch 0.5 the level climbs to 1.5, eases to 1 over the sustain, then decays; halfway
// through the decay it is 0.25. The strict comparisons skip a stage of length 0, so its division
// never runs.
double envelope(const EffectRecipe& r, double t) {
  const double peak = 1.0 + r.punch;
  if (t < r.attack) return (t / r.attack) * peak;
  t -= r.attack;
  if (t < r.sustain) return 1.0 + r.punch * (1.0 - t / r.sustain);
  t -= r.sustain;
  if (t < r.decay) {
    // Squared fall: sounds like a natural ring-out rather than the abrupt linear fade.
    const double level = r.sustain > 0.0 ? 1.0 : peak;
    const double left = 1.0 - t / r.decay;
    return level * left * left;
  }
  return 0.0;
}

// The latest step at or before t wins. The early break relies on the list being sorted by time.
double arpeggio_offset(const EffectRecipe& r, double t) {
  double semis = 0.0;
  for (const ArpeggioStep& s : r.arpeggio) {
    if (s.at > t) break;
    semis = s.semitones;
  }
  return semis;
}

// Chamberlin state-variable low-pass; stable while the coefficient stays below 2 - damping.
class LowPass {
 public:
  // Resonance 0 gives damping 1.4 and resonance 1 gives 0.1; less damping means a stronger peak at
  // the cutoff.
  explicit LowPass(const EffectRecipe& r) : r_(r), damping_(1.4 - 1.3 * r.low_pass_resonance) {
    coefficient_ = coefficient_at(0.0);
  }
  double process(double x, double t) {
    if (r_.low_pass_sweep != 0.0) coefficient_ = coefficient_at(t);
    // The order matters: low_ uses the previous band_, while high and band_ use the values just
    // updated.
    low_ += coefficient_ * band_;
    const double high = x - low_ - damping_ * band_;
    band_ += coefficient_ * high;
    return low_;
  }

 private:
  double coefficient_at(double t) const {
    double fc = r_.low_pass_cutoff * det_exp2(r_.low_pass_sweep * t);
    // The upper clamp limits the coefficient to 2 * sin(0.04 turns), about 0.497, below the 0.6
    // that the stability bound allows at damping 1.4.
    fc = std::clamp(fc, 10.0, 0.08 * kTickRate);
    return 2.0 * det_sin_turns(fc / (2.0 * kTickRate));
  }
  const EffectRecipe& r_;
  double damping_;
  double coefficient_ = 0.0;
  double low_ = 0.0;
  double band_ = 0.0;
};

class HighPass {
 public:
  explicit HighPass(const EffectRecipe& r) : r_(r) { alpha_ = alpha_at(0.0); }
  double process(double x, double t) {
    if (r_.high_pass_sweep != 0.0) alpha_ = alpha_at(t);
    // Passes on changes in the input while a constant level leaks away by the factor alpha_ per
    // tick.
    y_ = alpha_ * (y_ + x - x_prev_);
    x_prev_ = x;
    return y_;
  }

 private:
  double alpha_at(double t) const {
    double fc = r_.high_pass_cutoff * det_exp2(r_.high_pass_sweep * t);
    fc = std::clamp(fc, 1.0, 0.2 * kTickRate);
    const double rc = 1.0 / (kTwoPi * fc);
    return rc / (rc + 1.0 / kTickRate);
  }
  const EffectRecipe& r_;
  double alpha_ = 1.0;
  double y_ = 0.0;
  double x_prev_ = 0.0;
};

class Phaser {
 public:
  // 20 ms is 3528 ticks, so the buffer has 3530 slots and the longest delay still fits inside it.
  explicit Phaser(const EffectRecipe& r)
      : r_(r), buffer_(static_cast<size_t>(kMaxPhaserMs * kTickRate / 1000.0) + 2, 0.0) {}
  double process(double x, double t) {
    const double ms = std::clamp(r_.phaser_offset + r_.phaser_sweep * t, 0.0, kMaxPhaserMs);
    const auto delay = static_cast<size_t>(std::floor(ms * kTickRate / 1000.0 + 0.5));
    // Stored before the read, so a delay of 0 returns the current input.
    buffer_[pos_] = x;
    const double delayed = buffer_[(pos_ + buffer_.size() - delay) % buffer_.size()];
    pos_ = (pos_ + 1) % buffer_.size();
    // Halved so that switching the phaser on does not make the sound louder.
    return 0.5 * (x + delayed);
  }

 private:
  const EffectRecipe& r_;
  std::vector<double> buffer_;
  size_t pos_ = 0;
};

}  // namespace

// The noise uses the seed argument; r.seed is not read here.
std::vector<double> EffectVoice::render(const EffectRecipe& r, uint64_t seed) {
  const long count = std::max(1L, samples_for(r.duration()));
  std::vector<double> out(static_cast<size_t>(count), 0.0);

  NoiseSource noise(seed);
  LowPass low_pass(r);
  HighPass high_pass(r);
  Phaser phaser(r);
  const long repeat_ticks = r.repeat > 0.0 ? static_cast<long>(std::floor(r.repeat * kTickRate + 0.5)) : 0;

  double phase = 0.0;
  int noise_segment = 0;
  double noise_value = noise.next_bipolar();

  long tick = 0;
  for (long i = 0; i < count; ++i) {
    double sum = 0.0;
    for (int sub = 0; sub < kOversample; ++sub, ++tick) {
      const double t = tick / kTickRate;
      // tr restarts with each repeat and drives slide, arpeggio and duty; t runs on for vibrato,
      // filter sweeps, phaser and envelope.
      const double tr = repeat_ticks > 0 ? (tick % repeat_ticks) / kTickRate : t;

      // Integrates a slide that itself changes: a slide of -2 with no delta gives -1 octave after
      // 0.5 s, so 440 Hz becomes 220.
      const double octaves = r.slide * tr + 0.5 * r.delta_slide * tr * tr;
      double semis = arpeggio_offset(r, tr);
      if (r.vibrato_depth > 0.0) semis += r.vibrato_depth * det_sin_turns(r.vibrato_speed * t);
      double freq = r.frequency * det_exp2(octaves + semis / 12.0);
      freq = std::clamp(freq, r.min_frequency, r.max_frequency);
      const double step = freq / kTickRate;

      double v = 0.0;
      switch (r.wave) {
        case Wave::square: {
          const double duty = std::clamp(r.duty + r.duty_sweep * tr, 0.01, 0.99);
          v = phase < duty ? 1.0 : -1.0;
          v += blep(phase, step);
          // Shifts the phase so the falling edge sits at 0: with duty 0.25, phase 0.25 gives 1.0,
          // which wraps to 0.
          double fall = phase + 1.0 - duty;
          if (fall >= 1.0) fall -= 1.0;
          v -= blep(fall, step);
          break;
        }
        case Wave::saw:
          v = 2.0 * phase - 1.0 - blep(phase, step);
          break;
        case Wave::sine:
          v = det_sin_turns(phase);
          break;
        case Wave::triangle:
          // Runs from -1 at phase 0 to 1 at phase 0.5 and back, without a jump to correct.
          v = 1.0 - 4.0 * std::fabs(phase - 0.5);
          break;
        case Wave::noise: {
          // A fresh random level sixteen times per period: low pitches rumble, high ones hiss.
          const int segment = static_cast<int>(phase * 16.0);
          if (segment != noise_segment) {
            noise_segment = segment;
            noise_value = noise.next_bipolar();
          }
          v = noise_value;
          break;
        }
      }

      phase += step;
      while (phase >= 1.0) phase -= 1.0;

      if (r.low_pass_cutoff > 0.0) v = low_pass.process(v, t);
      if (r.high_pass_cutoff > 0.0) v = high_pass.process(v, t);
      if (r.phaser_on) v = phaser.process(v, t);
      sum += v * envelope(r, t);
    }
    out[static_cast<size_t>(i)] = sum / kOversample * r.volume;
  }
  return out;
}

}  // namespace qv::sfx
