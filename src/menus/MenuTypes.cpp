#include "menus/MenuTypes.h"

#include "menus/AddMusic.h"
#include "menus/AudioManger.h"
#include "menus/DesktopSettings.h"
#include "menus/DestroyMusic.h"
#include "menus/DontDestroy.h"
#include "menus/LoadLevel.h"
#include "menus/MenuClick.h"
#include "menus/OnClickLevel.h"
#include "menus/PanelToggle.h"
#include "menus/PlaySound.h"
#include "menus/SetSceneName.h"
#include "menus/SettingsActions.h"
#include "menus/ShopController.h"
#include "menus/menuclicksoind.h"

namespace qv::game {

void register_menus_types(TypeRegistry& registry) {
  registry.add<AudioManger>("AudioManger");
  registry.add<DesktopSettings>("DesktopSettings");
  registry.add<PlaySound>("PlaySound");
  registry.add<menuclicksoind>("menuclicksoind");
  registry.add<LoadLevel>("LoadLevel");
  registry.add<OnClickLevel>("OnClickLevel");
  registry.add<SetSceneName>("SetSceneName");
  registry.add<MenuClick>("MenuClick");
  registry.add<DontDestroy>("DontDestroy");
  registry.add<ShopController>("ShopController");
  registry.add<SettingsActions>("SettingsActions");
  registry.add<AddMusic>("AddMusic");
  registry.add<DestroyMusic>("DestroyMusic");
  registry.add<PanelToggle>("PanelToggle");
}

}  // namespace qv::game
