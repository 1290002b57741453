#pragma once
// Renders a SequenceRecipe by playing each note as an EffectVoice and mixing them.
//
// A looping piece is exactly bars x beats x steps long, and every note's tail that rings past
// the end is added back at the start, so the clip repeats without a seam. A piece that does
// not loop ends when its last note has died away.

#include <vector>

#include "sfx/SequenceRecipe.h"

namespace qv::sfx {

class Sequencer {
 public:
  static std::vector<double> render(const SequenceRecipe& recipe);

  // First sample of step `step` (steps are rounded to whole samples, so they never drift).
  static long step_start(const SequenceRecipe& recipe, long step);
};

}  // namespace qv::sfx
