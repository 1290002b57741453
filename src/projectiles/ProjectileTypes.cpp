#include "projectiles/ProjectileTypes.h"

#include "projectiles/Ricochet.h"

namespace qv::game {

void register_projectiles_types(TypeRegistry& registry) {
  registry.add<Ricochet>("Ricochet");
}

}  // namespace qv::game
