#include "game/GameTypes.h"

#include "platform/core/EngineTypes.h"

namespace qv::game {

void register_game_types(TypeRegistry& registry) {
  register_engine_types(registry);
}

}  // namespace qv::game
