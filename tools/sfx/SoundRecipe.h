#pragma once
// A parsed recipe file: either one effect or a sequence of notes.

#include <string>
#include <variant>

#include "sfx/EffectRecipe.h"
#include "sfx/SequenceRecipe.h"

namespace qv::sfx {

struct SoundRecipe {
  std::string name;  // the file's stem; the clip is written as <name>.wav
  std::variant<EffectRecipe, SequenceRecipe> body;

  bool is_loop() const {
    const auto* seq = std::get_if<SequenceRecipe>(&body);
    return seq != nullptr && seq->loop;
  }
};

}  // namespace qv::sfx
