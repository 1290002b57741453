/*
 * Registers the sound component types, each under a string spelled exactly like its class,
 * AudioManger and menuclicksoind included; a changed string would be a different name to the
 * registry.
 */
#include "sound/SoundTypes.h"

#include "platform/core/TypeRegistry.h"
#include "sound/AddMusic.h"
#include "sound/AudioManger.h"
#include "sound/DestroyMusic.h"
#include "sound/PlaySound.h"
#include "sound/menuclicksoind.h"

namespace qv::game {

void register_sound_types(TypeRegistry& registry) {
  registry.add<AudioManger>("AudioManger");
  registry.add<PlaySound>("PlaySound");
  registry.add<menuclicksoind>("menuclicksoind");
  registry.add<AddMusic>("AddMusic");
  registry.add<DestroyMusic>("DestroyMusic");
}

}  // namespace qv::game
