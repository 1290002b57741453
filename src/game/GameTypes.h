#pragma once
// The one table from content type names to the component classes of the engine and the game.

#include "platform/core/TypeRegistry.h"

namespace qv::game {

void register_game_types(TypeRegistry& registry);

}  // namespace qv::game
