/*
 * Registers the physics components under their content names and gives a runtime its physics
 * system.
 */
#include "platform/physics/PhysicsSetup.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxShape.h"
#include "platform/physics/ChainShape.h"
#include "platform/physics/CircleShape.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCodecs.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PolygonShape.h"

namespace qv {

void register_physics_types(TypeRegistry& registry) {
  registry.add<PhysicsBody>("PhysicsBody");
  registry.add<BoxShape>("BoxShape");
  registry.add<CircleShape>("CircleShape");
  registry.add<PolygonShape>("PolygonShape");
  registry.add<ChainShape>("ChainShape");
}

void install_physics(Runtime& runtime) {
  // A second call finds the system already there and adds nothing, so components keep talking to
  // the one that holds their records.
  if (!runtime.system<PhysicsSystem>()) runtime.add_system(std::make_unique<PhysicsSystem>(runtime));
}

}  // namespace qv
