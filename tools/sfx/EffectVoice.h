#pragma once
// Renders one EffectRecipe to floating-point samples at the output rate (about -1..1).
// No fades, DC removal or quantising happen here: SoundRenderer does those once for the whole
// clip, so a sequence can mix many voices first.

#include <vector>

#include "sfx/EffectRecipe.h"

namespace qv::sfx {

class EffectVoice {
 public:
  // Exactly samples_for(recipe.duration()) samples (at least one); the noise is drawn from
  // `seed`, so the same recipe and seed always give the same samples.
  static std::vector<double> render(const EffectRecipe& recipe, uint64_t seed);
};

}  // namespace qv::sfx
