#pragma once
// The audio layer's content types and its system.

#include "platform/core/TypeRegistry.h"

namespace qv {

class Runtime;

// Speaker.
void register_audio_types(TypeRegistry& registry);

enum class AudioOutput {
  silent,     // never opens a device: the headless runner, tests, the screenshot tool
  device,     // the sound device, or silence when there is none (logged once)
};

// Adds the AudioSystem. Returns the backend in use ("SDL_mixer" or "silent").
const char* install_audio_system(Runtime& rt, AudioOutput output);

}  // namespace qv
