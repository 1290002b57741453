/*
 * Works out which level a button leads to. on_scene_start computes a target relative to the
 * current level and passes it to the linked OnClickLevel, whereas onclick takes its target from
 * the store and opens it itself.
 */
#include "menus/SetSceneName.h"

#include <limits>

#include "level/LevelName.h"
#include "menus/SceneOpener.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "sound/AudioManger.h"

namespace qv::game {

void SetSceneName::describe(TypeBuilder<SetSceneName>& t) {
  t.field("SceneName", &SetSceneName::SceneName)
      .field("Addlevelnumber", &SetSceneName::Addlevelnumber)
      .field("onclicklevel", &SetSceneName::onclicklevel)
      .method("onclick", &SetSceneName::onclick);
}

void SetSceneName::on_scene_start() {
  if (Addlevelnumber < 0) return;
  const std::string& scene = runtime().active_scene_name();
  const auto number = level_number(scene);
  if (!number) {
    log("SetSceneName on \"" + object().path() + "\": scene \"" + scene +
        "\" is not a level, so the button keeps its designed target");
    return;
  }
  // Subtracting from the maximum avoids overflowing the sum, and the offset is known to be zero or
  // more here.
  if (*number > std::numeric_limits<int>::max() - Addlevelnumber) {
    log("SetSceneName on \"" + object().path() + "\": level " + std::to_string(*number) + " + " +
        std::to_string(Addlevelnumber) + " is past the largest level number, so the button keeps its designed target");
    return;
  }
  // In "Level4" an offset of 1 gives "Level5", and 0 gives "Level4" again.
  SceneName = level_scene_name(*number + Addlevelnumber);
  if (OnClickLevel* target = onclicklevel.get()) target->sceneName = SceneName;
}

void SetSceneName::onclick() {
  if (SceneOpener::busy(runtime())) return;
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  // Replaces whatever target the scene start computed.
  SceneName = runtime().has_prefs() ? runtime().prefs().get_text("Lastplayed", "Level1") : "Level1";
  log(SceneName);
  SceneOpener::open(*this, SceneName, object().name() == "MainLevel");
}

}  // namespace qv::game
