#pragma once
// The one table from content type names to the component classes of the engine and the game.

#include <memory>

#include "platform/audio/AudioBackend.h"

namespace qv {
class Runtime;
class TypeRegistry;
}

namespace qv::game {

void register_game_types(TypeRegistry& registry);

// Adds the engine systems every game runtime carries: physics, animation and UI input, the
// skeleton system, and audio (silent and recording when `sound` is null, else on it). Drawing
// is the window's or the screenshot tool's to add (add_drawing). Call before the first scene
// loads, after any input source that the UI should see first.
void install_engine_systems(Runtime& rt, std::unique_ptr<AudioBackend> sound = nullptr);

}  // namespace qv::game
