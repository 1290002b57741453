/*
 * Enters the menu component classes in the type registry, each under a text name equal to its
 * class name.
 */
#include "menus/MenuTypes.h"

#include "menus/DesktopSettings.h"
#include "menus/DontDestroy.h"
#include "menus/LoadLevel.h"
#include "menus/MenuClick.h"
#include "menus/OnClickLevel.h"
#include "menus/PanelToggle.h"
#include "menus/SetSceneName.h"
#include "menus/SettingsActions.h"
#include "menus/ShopController.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

// Each add names its class as a template argument, so a new component needs its header included
// above as well as a line here.
void register_menus_types(TypeRegistry& registry) {
  registry.add<DesktopSettings>("DesktopSettings");
  registry.add<LoadLevel>("LoadLevel");
  registry.add<OnClickLevel>("OnClickLevel");
  registry.add<SetSceneName>("SetSceneName");
  registry.add<MenuClick>("MenuClick");
  registry.add<DontDestroy>("DontDestroy");
  registry.add<ShopController>("ShopController");
  registry.add<SettingsActions>("SettingsActions");
  registry.add<PanelToggle>("PanelToggle");
}

}  // namespace qv::game
