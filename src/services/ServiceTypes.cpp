#include "services/ServiceTypes.h"

namespace qv::game {

void register_services_types(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace qv::game
