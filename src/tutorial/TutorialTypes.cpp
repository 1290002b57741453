/*
 * Registers the three tutorial component types with the type registry, each under a string
 * identical to its class name, letter case included.
 */
#include "tutorial/TutorialTypes.h"

#include "platform/core/TypeRegistry.h"
#include "tutorial/TutorialPanelHandover.h"
#include "tutorial/Tutorialtargetposition.h"
#include "tutorial/tutorialmanager.h"

namespace qv::game {

void register_tutorial_types(TypeRegistry& registry) {
  registry.add<tutorialmanager>("tutorialmanager");
  registry.add<Tutorialtargetposition>("Tutorialtargetposition");
  registry.add<TutorialPanelHandover>("TutorialPanelHandover");
}

}  // namespace qv::game
