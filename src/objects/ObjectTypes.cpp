#include "objects/ObjectTypes.h"

#include "objects/Alien.h"
#include "objects/destroy.h"
#include "objects/portalexitdata.h"

namespace qv::game {

void register_objects_types(TypeRegistry& registry) {
  registry.add<Alien>("Alien");
  registry.add<portalexitdata>("portalexitdata");
  registry.add<destroy>("destroy");
}

}  // namespace qv::game
