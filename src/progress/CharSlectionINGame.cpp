#include "progress/CharSlectionINGame.h"

#include "platform/core/Runtime.h"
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
  bool shown = false;
  for (const Char& c : characters) {
    const bool mine = c.PlayerName == chosen;
    shown = shown || mine;
    if (SceneObject* hero = c.Player.get()) hero->set_active(mine);
  }
  if (!shown && !characters.empty())
    log("CharSlectionINGame on \"" + object().path() + "\": no hero is named \"" + chosen + "\", so every hero is hidden");
}

}  // namespace qv::game
