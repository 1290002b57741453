/*
 * Handles the main menu's buttons and picks the portrait on the character button. on_create fills
 * in a default hero and then reads the name back to choose the picture. The handlers that change
 * scene go through SceneOpener, while the others switch the settings panel, ask to quit or remove
 * their own object.
 */
#include "menus/MenuClick.h"

#include "menus/SceneOpener.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/UiPicture.h"
#include "platform/store/PreferenceStore.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
void click_sound(const Runtime& rt) {
  if (AudioManger* audio = AudioManger::Instance(rt)) audio->PlaySound("MenuClick");
}
}  // namespace

void MenuClick::describe(TypeBuilder<MenuClick>& t) {
  t.field("settingsScreen", &MenuClick::settingsScreen)
      .field("selectYourChar", &MenuClick::selectYourChar)
      .field("selectedImages", &MenuClick::selectedImages)
      .method("Playgame", &MenuClick::Playgame)
      .method("SelectCharacter", &MenuClick::SelectCharacter)
      .method("settingsPanel", &MenuClick::settingsPanel)
      .method("settingsPanelHide", &MenuClick::settingsPanelHide)
      .method("Exitgame", &MenuClick::Exitgame)
      .method("NoButton", &MenuClick::NoButton);
}

// A hero's plain name and its "Ram" form share one portrait, so "Pemla" and "PemlaRam" both give
// 1. The numbers are positions in selectedImages and must stay in step with its order.
int MenuClick::portrait_index(const std::string& player) {
  if (player == "Tarvik" || player == "TarvikRam") return 0;
  if (player == "Pemla" || player == "PemlaRam") return 1;
  if (player == "Dogro" || player == "DogroRam") return 2;
  return 0;
}

void MenuClick::on_create() {
  if (!runtime().has_prefs()) return;
  PreferenceStore& prefs = runtime().prefs();
  // Comes before the early return below, so a menu without a character button also leaves a hero
  // in the store.
  if (!prefs.has_key("Player")) prefs.set_text("Player", "Tarvik");
  PushButton* button = selectYourChar.get();
  if (!button) return;
  const auto index = static_cast<size_t>(portrait_index(prefs.get_text("Player")));
  if (index >= selectedImages.size()) {
    log("MenuClick on \"" + object().path() + "\": selectedImages has no portrait " + std::to_string(index) +
        ", so the character button keeps its picture");
    return;
  }
  if (auto* picture = button->get_component<UiPicture>()) picture->sprite = selectedImages[index];
}

void MenuClick::Playgame() {
  // Tested before the sound, so a refused tap is silent as well.
  if (SceneOpener::busy(runtime())) return;
  click_sound(runtime());
  SceneOpener::open(*this, "MainLevel", true);
}

void MenuClick::SelectCharacter() {
  if (SceneOpener::busy(runtime())) return;
  click_sound(runtime());
  SceneOpener::open(*this, "Selection", true);
}

void MenuClick::settingsPanel() {
  // Needs no busy test, because showing the panel does not change the scene.
  click_sound(runtime());
  if (SceneObject* panel = settingsScreen.get()) panel->set_active(true);
}

void MenuClick::settingsPanelHide() {
  click_sound(runtime());
  if (SceneObject* panel = settingsScreen.get()) panel->set_active(false);
}

void MenuClick::Exitgame() { runtime().request_quit(); }

void MenuClick::NoButton() { runtime().remove(object()); }

}  // namespace qv::game
