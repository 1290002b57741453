#pragma once
// Reads sound recipes (JSON) into SoundRecipe, checking every field.
//
// A recipe is all or nothing: any fault throws qv::ContentError naming the file, the JSON
// pointer of the faulty field (e.g. "/tracks/2/notes/1") and what is wrong, and nothing is
// rendered. Unknown fields are faults too, so a misspelt "atack" is not silently ignored.

#include <filesystem>
#include <string>

#include "sfx/SoundRecipe.h"

namespace qv::sfx {

class RecipeReader {
 public:
  // `file` is used in messages and, through its stem, as the recipe's name.
  static SoundRecipe parse(const std::string& text, const std::string& file);
  static SoundRecipe read_file(const std::filesystem::path& path);
};

}  // namespace qv::sfx
