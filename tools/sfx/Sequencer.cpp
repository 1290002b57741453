#include "sfx/Sequencer.h"

#include <algorithm>
#include <cmath>

#include "sfx/AudioFormat.h"
#include "sfx/DetMath.h"
#include "sfx/EffectVoice.h"
#include "sfx/NoiseSource.h"

namespace qv::sfx {

long Sequencer::step_start(const SequenceRecipe& recipe, long step) {
  return samples_for(static_cast<double>(step) * recipe.step_seconds());
}

std::vector<double> Sequencer::render(const SequenceRecipe& recipe) {
  const long total = step_start(recipe, recipe.total_steps());
  std::vector<double> mix(static_cast<size_t>(std::max(1L, total)), 0.0);

  // Each note gets its own noise seed, derived from the piece's seed and the note's place, so
  // editing one track leaves the noise of every other note as it was.
  NoiseSource seeds(recipe.seed);
  for (size_t t = 0; t < recipe.tracks.size(); ++t) {
    const SequenceTrack& track = recipe.tracks[t];
    const EffectRecipe& instrument = recipe.instruments.at(track.instrument);
    const double gain = track.volume * recipe.volume;
    const int repeats = recipe.total_steps() / track.steps;
    for (int rep = 0; rep < repeats; ++rep) {
      for (const SequenceNote& note : track.notes) {
        EffectRecipe voice = instrument;
        voice.frequency = note.own_pitch ? instrument.frequency * det_exp2(track.transpose / 12.0)
                                         : note_frequency(note.midi_note + track.transpose);
        voice.frequency = std::clamp(voice.frequency, 1.0, 20000.0);
        if (instrument.gated)
          voice.sustain = std::max(0.0, note.length * recipe.step_seconds() - instrument.attack);
        if (voice.duration() <= 0.0) continue;
        const std::vector<double> samples = EffectVoice::render(voice, seeds.next_u64());

        const long start = step_start(recipe, static_cast<long>(rep) * track.steps + note.step);
        if (!recipe.loop && start + static_cast<long>(samples.size()) > static_cast<long>(mix.size()))
          mix.resize(static_cast<size_t>(start) + samples.size(), 0.0);
        for (size_t i = 0; i < samples.size(); ++i) {
          size_t at = static_cast<size_t>(start) + i;
          if (recipe.loop) at %= mix.size();
          mix[at] += samples[i] * gain;
        }
      }
    }
  }

  if (!recipe.loop) {
    // A jingle ends with its last sound, not with the pattern's trailing rests.
    size_t end = mix.size();
    while (end > 1 && mix[end - 1] == 0.0) --end;
    mix.resize(end);
  }
  return mix;
}

}  // namespace qv::sfx
