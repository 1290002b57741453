#pragma once
// A button that either continues with the last level played (its click) or, in a level, points
// a linked OnClickLevel at the level `Addlevelnumber` steps on (its scene start): 1 makes a
// "next level" button, 0 a "play again" one. A negative offset leaves the targets as designed.

#include <string>

#include "menus/OnClickLevel.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class SetSceneName : public Component {
 public:
  std::string SceneName;
  int Addlevelnumber = 0;
  Ref<OnClickLevel> onclicklevel;

  static void describe(TypeBuilder<SetSceneName>& t);

  // Scene start: sets the targets from the level's own number. A scene not named "Level" with a
  // number, or a target past the largest number, is logged and changes nothing.
  void on_scene_start() override;
  // Button handler: the click, then the level stored under "Lastplayed" ("Level1" when none).
  void onclick();
};

}  // namespace qv::game
