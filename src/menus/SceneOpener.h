#pragma once
// Opening a scene behind the loading screen: every way between the menus, the map, the
// character screen and the levels goes through here.
//
// open() copies the template "Loading Screen" under the first canvas of the loaded scenes
// (scaled 1.5 when asked), then starts the owner's task "LoadScene", which asks for the scene
// and waits a frame at a time until the switch. The switch removes the old scene with the
// loading screen and the task. While a scene change is under way (asked for, or the loading
// screen is up) every further tap is refused, so a second tap never starts a second load.
//
// Call from button handlers or any other hook; the scene replaces this one at the end of a later
// frame. A scene missing from the build list is logged by the loader and the loading screen is
// taken away again, so the player is never left behind it.

#include <string>

#include "platform/core/Component.h"

namespace qv::game {

class SceneOpener {
 public:
  static constexpr const char* kTemplate = "Loading Screen";
  static constexpr float kMenuScale = 1.5f;

  // True while a scene change is under way: taps on scene buttons are to do nothing.
  static bool busy(const Runtime& rt);
  // Returns false when the change was refused (one is under way already).
  static bool open(Component& owner, const std::string& scene, bool scaled);
};

}  // namespace qv::game
