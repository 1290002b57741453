#include "menus/MenuTypes.h"

#include "menus/AudioManger.h"
#include "menus/PlaySound.h"
#include "menus/menuclicksoind.h"

namespace qv::game {

void register_menus_types(TypeRegistry& registry) {
  registry.add<AudioManger>("AudioManger");
  registry.add<PlaySound>("PlaySound");
  registry.add<menuclicksoind>("menuclicksoind");
}

}  // namespace qv::game
