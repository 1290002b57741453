/*
 * Lets the player pick one of three heroes and shows the pick on their buttons. Scene start reads
 * "Player" from the store, while SelectChar writes it; both then go through show(), which calls
 * dress() once per button. Picking does not check whether the hero is owned.
 */
#include "progress/SelectionCharacter.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/UiPicture.h"
#include "platform/store/PreferenceStore.h"
#include "sound/MusicRule.h"

namespace qv::game {

void SelectionCharacter::describe(TypeBuilder<SelectionCharacter>& t) {
  t.field("TarvikImage", &SelectionCharacter::TarvikImage)
      .field("PemlaImage", &SelectionCharacter::PemlaImage)
      .field("DogroImage", &SelectionCharacter::DogroImage)
      .field("TarvikButton", &SelectionCharacter::TarvikButton)
      .field("PemlaButton", &SelectionCharacter::PemlaButton)
      .field("DogroButton", &SelectionCharacter::DogroButton)
      .method("SelectChar", &SelectionCharacter::SelectChar);
}

void SelectionCharacter::on_scene_start() {
  apply_music_rule(runtime());
  show(runtime().has_prefs() ? runtime().prefs().get_text("Player") : "");
}

void SelectionCharacter::SelectChar(const std::string& playerName) {
  // Any name other than the first two is stored as "Dogro".
  const std::string stored = playerName == "Tarvik" ? "Tarvik" : playerName == "Pemla" ? "Pemla" : "Dogro";
  if (runtime().has_prefs()) runtime().prefs().set_text("Player", stored);
  show(stored);
}

void SelectionCharacter::show(const std::string& player) {
  const bool pemla = player == "Pemla";
  const bool dogro = player == "Dogro";
  // Tarvik is also the fallback for an empty or unknown stored name, so exactly one hero counts as
  // chosen.
  dress(TarvikButton, TarvikImage, !pemla && !dogro, "Tarvik");
  dress(PemlaButton, PemlaImage, pemla, "Pemla");
  dress(DogroButton, DogroImage, dogro, "Dogro");
}

void SelectionCharacter::dress(const Ref<PushButton>& button, const std::vector<SpriteRef>& look, bool chosen, const char* hero) {
  PushButton* b = button.get();
  if (!b) {
    log(std::string("SelectionCharacter on \"") + object().path() + "\": the " + hero + " button is not set");
    return;
  }
  // Sprite 0 is the chosen look and sprite 1 the other. A list too short for the index leaves the
  // current picture in place and logs it.
  const size_t which = chosen ? 0 : 1;
  if (auto* picture = b->get_component<UiPicture>()) {
    if (which < look.size()) picture->sprite = look[which];
    else log(std::string("SelectionCharacter on \"") + object().path() + "\": " + hero + "Image has no sprite " + std::to_string(which));
  }
  // Motion is enabled on the chosen button and disabled on the rest.
  if (auto* motion = b->get_component<MotionPlayer>()) motion->set_enabled(chosen);
}

}  // namespace qv::game
