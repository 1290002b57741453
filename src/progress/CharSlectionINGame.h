#pragma once
// In a level: shows the hero object of the chosen hero ("Player") and hides every other one.

#include <vector>

#include "platform/core/TypeRegistry.h"
#include "progress/Char.h"

namespace qv::game {

class CharSlectionINGame : public Component {
 public:
  std::vector<Char> characters;

  static void describe(TypeBuilder<CharSlectionINGame>& t);

  // Scene start: "Player" = "Tarvik" when absent, then one hero shown. A stored name that no
  // entry has hides them all (logged, since the level then has no hero to shoot with).
  void on_scene_start() override;
};

}  // namespace qv::game
