#pragma once
// The audio layer's content types and its system.

#include <memory>

#include "platform/audio/AudioBackend.h"

namespace qv {

class DebugLog;
class Runtime;
class TypeRegistry;

// Speaker.
void register_audio_types(TypeRegistry& registry);

enum class AudioOutput {
  silent,     // never opens a device: the headless runner, tests, the screenshot tool
  device,     // the sound device, or silence when there is none (logged once)
};

// Adds the AudioSystem playing on `backend`, or silently when it is null. Returns the backend
// in use ("SDL_mixer" or "silent").
const char* install_audio_system(Runtime& rt, std::unique_ptr<AudioBackend> backend);

// The sound device, or null when there is none (logged: the game plays silently). Part of the
// device library (qv_platform_audio_device), which links the mixer: only the window's program
// has it.
std::unique_ptr<AudioBackend> open_sound_device(DebugLog& log);
// The same, opened on a thread of its own from the first frame on (voices play silently until
// it is open, then move onto it), so a slow sound server never holds up the window's first
// frame. For a program whose frames start after its SDL set-up (the window's).
std::unique_ptr<AudioBackend> open_sound_device_later(DebugLog& log);
// Adds the AudioSystem on that output (the device library too).
const char* install_audio_system(Runtime& rt, AudioOutput output);

}  // namespace qv
