#pragma once
// Turns a recipe into a finished clip: synthesise, remove DC, fade the ends, quantise.

#include "sfx/Clip.h"
#include "sfx/SoundRecipe.h"

namespace qv::sfx {

class SoundRenderer {
 public:
  // One-shots get a short fade at both ends so they never start or stop with a click; loops get
  // none, since their end runs straight into their start.
  static Clip render(const SoundRecipe& recipe);

  // Fade lengths, in samples, of one-shots.
  static constexpr long kFadeIn = 88;    // 2 ms
  static constexpr long kFadeOut = 441;  // 10 ms
};

}  // namespace qv::sfx
