// The audio layer's way to the sound device: the only part of it that links the mixer.
#include "platform/audio/AudioTypes.h"
#include "platform/audio/MixerBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace qv {

std::unique_ptr<AudioBackend> open_sound_device(DebugLog& log) {
  std::string error;
  auto backend = MixerBackend::open([&log](const std::string& line) { log.write(line); }, error);
  if (!backend) log.write("Audio: no sound device (" + error + "); the game plays silently");
  return backend;
}

const char* install_audio_system(Runtime& rt, AudioOutput output) {
  return install_audio_system(rt, output == AudioOutput::device ? open_sound_device(rt.log()) : nullptr);
}

}  // namespace qv
