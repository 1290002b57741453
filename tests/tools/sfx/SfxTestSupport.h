#pragma once
// Small helpers shared by the synthesiser's tests: render a recipe written inline, and read the
// pitch of a rendered clip by counting rising zero crossings.

#include <string>
#include <vector>

#include "sfx/AudioFormat.h"
#include "sfx/RecipeReader.h"
#include "sfx/SoundRenderer.h"

namespace qv::sfx::test {

inline Clip render_text(const std::string& json) {
  return SoundRenderer::render(RecipeReader::parse(json, "inline.json"));
}

// Rising zero crossings per second between samples [from, to); a steady tone gives its pitch.
inline double crossings_per_second(const std::vector<int16_t>& s, size_t from, size_t to) {
  int count = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++count;
  return count * static_cast<double>(kSampleRate) / static_cast<double>(to - from);
}

}  // namespace qv::sfx::test
