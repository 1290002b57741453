#include "shooting/ShootingTypes.h"

namespace qv::game {

void register_shooting_types(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace qv::game
