/*
 * Fills the registry it is given with ten classes, each under a fixed name. The name is a separate
 * literal from the class: renaming a class in C++ leaves the registered string as it was, so the
 * two have to be changed together if they are to match.
 */
#include "objects/ObjectTypes.h"

#include "objects/Alien.h"
#include "objects/Box.h"
#include "objects/ButtonDoor.h"
#include "objects/ExplosionForce.h"
#include "objects/MovePlatform.h"
#include "objects/Platform.h"
#include "objects/ShakeBehavior.h"
#include "objects/branchanimation.h"
#include "objects/destroy.h"
#include "objects/portalexitdata.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void register_objects_types(TypeRegistry& registry) {
  registry.add<Alien>("Alien");
  registry.add<portalexitdata>("portalexitdata");
  registry.add<destroy>("destroy");
  registry.add<ButtonDoor>("ButtonDoor");
  registry.add<branchanimation>("branchanimation");
  registry.add<ShakeBehavior>("ShakeBehavior");
  registry.add<ExplosionForce>("ExplosionForce");
  registry.add<Box>("Box");
  registry.add<Platform>("Platform");
  registry.add<MovePlatform>("MovePlatform");
}

}  // namespace qv::game
