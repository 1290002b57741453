// Content compilation: any scene file, with the shipped templates and pieces beside it, either
// compiles or fails with a ContentError. Any other escape is a fault.
#include "FuzzContent.h"
#include "game/GameTypes.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/TypeRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::fuzz::FuzzContent content;
  static const qv::TypeRegistry registry = [] {
    qv::TypeRegistry r;
    qv::game::register_game_types(r);
    return r;
  }();
  content.put(data, size);
  qv::ContentLibrary library(registry, content.root());
  try {
    (void)library.scene("Fuzz");
  } catch (const qv::ContentError&) {
  }
  return 0;
}
