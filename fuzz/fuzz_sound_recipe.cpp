// Sound recipes: any file either reads or fails with a ContentError, and a short effect that
// reads renders to a clip (long ones and sequences would spend the run synthesising).
#include "FuzzContent.h"
#include "platform/core/ContentError.h"
#include "sfx/RecipeReader.h"
#include "sfx/SoundRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto recipe = qv::sfx::RecipeReader::parse(std::string(qv::fuzz::as_text(data, size)), "sounds/fuzz.json");
    const auto* effect = std::get_if<qv::sfx::EffectRecipe>(&recipe.body);
    if (effect && effect->duration() <= 1.0) (void)qv::sfx::SoundRenderer::render(recipe);
  } catch (const qv::ContentError&) {
  }
  return 0;
}
