#include "level/SceneButton.h"

#include <optional>

#include "level/LevelName.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void SceneButton::describe(TypeBuilder<SceneButton>& t) {
  t.method("Retry", &SceneButton::Retry).method("NextLevel", &SceneButton::NextLevel).method("Open", &SceneButton::Open);
}

void SceneButton::Retry() { runtime().load_scene(runtime().active_scene_name()); }

void SceneButton::NextLevel() {
  Runtime& rt = runtime();
  const std::string& scene = rt.active_scene_name();
  const auto n = level_number(scene);
  if (!n) {
    log("SceneButton: scene \"" + scene + "\" is not named \"Level\" followed by a number; there is no next level");
    return;
  }
  // The next level is the lowest-numbered one the build list holds above this one, so a world
  // not shipped yet is passed over; after the last level the player goes back to the map.
  std::optional<int> next;
  for (const std::string& s : rt.content().build_list().scenes) {
    const auto m = level_number(s);
    if (m && *m > *n && (!next || *m < *next)) next = m;
  }
  rt.load_scene(next ? level_scene_name(*next) : std::string(kMapScene));
}

void SceneButton::Open(const std::string& scene) { runtime().load_scene(scene); }

}  // namespace qv::game
