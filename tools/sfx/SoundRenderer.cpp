#include "sfx/SoundRenderer.h"

#include <algorithm>
#include <cmath>

#include "sfx/AudioFormat.h"
#include "sfx/EffectVoice.h"
#include "sfx/Sequencer.h"

namespace qv::sfx {

namespace {

// One-pole DC blocker at about 20 Hz: square waves with uneven duty and slow noise carry an
// offset that would waste headroom and thump when the clip starts or stops.
class DcBlocker {
 public:
  double process(double x) {
    y_ = x - x_prev_ + kPole * y_;
    x_prev_ = x;
    return y_;
  }

 private:
  static constexpr double kPole = 1.0 - 6.28318530717958647692 * 20.0 / kSampleRate;
  double x_prev_ = 0.0;
  double y_ = 0.0;
};

}  // namespace

Clip SoundRenderer::render(const SoundRecipe& recipe) {
  Clip clip;
  clip.loop = recipe.is_loop();
  std::vector<double> mix;
  if (const auto* effect = std::get_if<EffectRecipe>(&recipe.body)) {
    mix = EffectVoice::render(*effect, effect->seed);
  } else {
    mix = Sequencer::render(std::get<SequenceRecipe>(recipe.body));
  }

  DcBlocker dc;
  if (clip.loop) {
    // Run the filter through the loop once first, so it starts the real pass in the state it
    // will have at the end and the seam stays continuous.
    for (double x : mix) dc.process(x);
  }
  for (double& x : mix) x = dc.process(x);

  const long n = static_cast<long>(mix.size());
  if (!clip.loop) {
    const long fade_in = std::min(kFadeIn, n / 2);
    const long fade_out = std::min(kFadeOut, n / 2);
    for (long i = 0; i < fade_in; ++i) mix[static_cast<size_t>(i)] *= static_cast<double>(i) / fade_in;
    for (long i = 0; i < fade_out; ++i) mix[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / fade_out;
  }

  clip.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    double s = std::floor(mix[i] * 32767.0 + 0.5);
    if (s > 32767.0 || s < -32768.0) {
      ++clip.clipped;
      s = std::clamp(s, -32768.0, 32767.0);
    }
    clip.samples[i] = static_cast<int16_t>(s);
  }
  return clip;
}

}  // namespace qv::sfx
