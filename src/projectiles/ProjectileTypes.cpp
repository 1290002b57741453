#include "projectiles/ProjectileTypes.h"

namespace qv::game {

void register_projectiles_types(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace qv::game
