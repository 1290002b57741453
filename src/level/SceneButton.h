#pragma once
// What the level windows' buttons call to leave the level: play it again, play the next one
// (the map after the last), or open another scene by name (the map, the menu). A scene that is not in the build list is
// refused with the loader's message in the log and the level stays as it is.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

// The level map, where the player goes after the last level.
inline constexpr const char* kMapScene = "MainLevel";

class SceneButton : public Component {
 public:
  static void describe(TypeBuilder<SceneButton>& t);

  // Button handlers; each asks for a scene, which replaces this one at the end of the frame.
  void Retry();
  void NextLevel();
  void Open(const std::string& scene);
};

}  // namespace qv::game
