/*
 * Registers the Speaker type and hands the runtime an AudioSystem that owns its backend, with
 * SilentBackend standing in for null.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentBackend.h"
#include "platform/audio/Speaker.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv {

void register_audio_types(TypeRegistry& registry) { registry.add<Speaker>("Speaker"); }

const char* install_audio_system(Runtime& rt, std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentBackend>();
  auto system = std::make_unique<AudioSystem>(std::move(backend));
  // Read before the move below, which leaves `system` empty.
  const char* name = system->backend_name();
  rt.add_system(std::move(system));
  return name;
}

}  // namespace qv
