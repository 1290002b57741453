#pragma once
// In a level: shows the hero object of the chosen hero ("Player") and hides every other one.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "progress/Char.h"

namespace qv::game {

class CharSlectionINGame : public Component {
 public:
  std::vector<Char> characters;

  static void describe(TypeBuilder<CharSlectionINGame>& t);

  // Scene start: "Player" = "Tarvik" when absent, then the chosen hero shown and the others
  // hidden. When the level has no object for the stored name, the first hero it has is shown
  // instead (logged), so a level is never left without a hero.
  void on_scene_start() override;
};

}  // namespace qv::game
