#include "level/SceneButton.h"

#include "level/LevelName.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void SceneButton::describe(TypeBuilder<SceneButton>& t) {
  t.method("Retry", &SceneButton::Retry).method("NextLevel", &SceneButton::NextLevel).method("Open", &SceneButton::Open);
}

void SceneButton::Retry() { runtime().load_scene(runtime().active_scene_name()); }

void SceneButton::NextLevel() {
  const std::string& scene = runtime().active_scene_name();
  if (const auto n = level_number(scene)) {
    runtime().load_scene(level_scene_name(*n + 1));
  } else {
    log("SceneButton: scene \"" + scene + "\" is not named \"Level\" followed by a number; there is no next level");
  }
}

void SceneButton::Open(const std::string& scene) { runtime().load_scene(scene); }

}  // namespace qv::game
