#include "level/LevelTypes.h"

namespace qv::game {

void register_level_types(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace qv::game
