/*
 * Adds the hero's aiming and shooting components to the type registry, together with the skeleton
 * types they work with, so that they can be looked up by name.
 */
#include "shooting/ShootingTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/skeleton/SkeletonSystem.h"
#include "shooting/AimGuide.h"
#include "shooting/Fire.h"
#include "shooting/HeroIdle.h"
#include "shooting/HeroTargetController.h"
#include "shooting/QVNBeginnerInput.h"
#include "shooting/QVNBeginnerModel.h"
#include "shooting/QVNBeginnerView.h"
#include "shooting/rotateArm.h"

namespace qv::game {

void register_shooting_types(TypeRegistry& registry) {
  // The hero's skeleton component is the engine's; it joins the table here, with the hero.
  register_skeleton_types(registry);
  // The string is the key the type is registered under, so renaming one means updating whatever
  // refers to it by name.
  registry.add<HeroTargetController>("HeroTargetController");
  registry.add<AimGuide>("AimGuide");
  registry.add<QVNBeginnerInput>("QVNBeginnerInput");
  registry.add<QVNBeginnerModel>("QVNBeginnerModel");
  registry.add<QVNBeginnerView>("QVNBeginnerView");
  registry.add<rotateArm>("rotateArm");
  registry.add<Fire>("Fire");
  registry.add<HeroIdle>("HeroIdle");
}

}  // namespace qv::game
