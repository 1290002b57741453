#include "progress/CharSlectionINGame.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

void CharSlectionINGame::describe(TypeBuilder<CharSlectionINGame>& t) { t.field("characters", &CharSlectionINGame::characters); }

void CharSlectionINGame::on_scene_start() {
  std::string chosen = "Tarvik";
  if (runtime().has_prefs()) {
    PreferenceStore& prefs = runtime().prefs();
    if (!prefs.has_key("Player")) prefs.set_text("Player", "Tarvik");
    chosen = prefs.get_text("Player");
  }
  const Char* target = nullptr;
  for (const Char& c : characters)
    if (c.PlayerName == chosen && c.Player) target = &c;
  if (!target) {
    // A level without the chosen hero's object would leave the player nobody to shoot with:
    // the first hero the level has stands in.
    for (const Char& c : characters)
      if (!target && c.Player) target = &c;
    if (target)
      log("CharSlectionINGame on \"" + object().path() + "\": this level has no hero \"" + chosen + "\", so \"" +
          target->PlayerName + "\" plays instead");
  }
  for (const Char& c : characters)
    if (SceneObject* hero = c.Player.get()) hero->set_active(target && hero == target->Player.get());
}

}  // namespace qv::game
