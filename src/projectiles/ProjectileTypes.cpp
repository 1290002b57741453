/*
 * Registers the projectile components under the names by which content and by-name method calls
 * find them; a changed string here would no longer match scenes or templates that use the old one.
 */
#include "projectiles/ProjectileTypes.h"

#include "platform/core/TypeRegistry.h"
#include "projectiles/Arrowmultiplier.h"
#include "projectiles/AutoShootButton.h"
#include "projectiles/AutoShootScript.h"
#include "projectiles/HomingMissile.h"
#include "projectiles/Ricochet.h"

namespace qv::game {

void register_projectiles_types(TypeRegistry& registry) {
  registry.add<Ricochet>("Ricochet");
  registry.add<HomingMissile>("HomingMissile");
  registry.add<AutoShootScript>("AutoShootScript");
  registry.add<AutoShootButton>("AutoShootButton");
  registry.add<Arrowmultiplier>("Arrowmultiplier");
}

}  // namespace qv::game
