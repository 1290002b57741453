#include "objects/ObjectTypes.h"

namespace qv::game {

void register_objects_types(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace qv::game
