#pragma once
// The main menu's buttons (play, the character screen, the settings panel, quit) and, on the
// exit confirmation's root, its "yes" (Exitgame) and "no" (NoButton). When created it shows the
// chosen hero's portrait on the character button.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/PushButton.h"

namespace qv::game {

class MenuClick : public Component {
 public:
  ObjectRef settingsScreen;
  Ref<PushButton> selectYourChar;
  std::vector<SpriteRef> selectedImages;  // portraits of "Tarvik", "Pemla", "Dogro"

  static void describe(TypeBuilder<MenuClick>& t);

  // When created: "Player" = "Tarvik" on a fresh store, then the portrait (when this menu has
  // a character button). Writes the store only when the key is absent.
  void on_create() override;

  // Button handlers. Scene changes go behind the loading screen (scaled 1.5).
  void Playgame();
  void SelectCharacter();
  void settingsPanel();
  void settingsPanelHide();
  // Asks the window to end its loop after this frame.
  void Exitgame();
  // Removes this component's object at the end of the frame (closes the confirmation).
  void NoButton();

  // Which portrait the stored name shows: 0 Tarvik, 1 Pemla, 2 Dogro; unknown names show 0.
  static int portrait_index(const std::string& player);
};

}  // namespace qv::game
