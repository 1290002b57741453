#pragma once
// The one table from content type names to the component classes of the engine and the game.

#include "platform/core/TypeRegistry.h"

namespace qv {
class Runtime;
}

namespace qv::game {

void register_game_types(TypeRegistry& registry);

// Adds the engine systems every game runtime carries: physics, drawing with animation and UI
// input, the skeleton system, and audio (silent and recording, or the sound device). Call
// before the first scene loads, after any input source that the UI should see first.
void install_engine_systems(Runtime& rt, bool sound_device);

}  // namespace qv::game
