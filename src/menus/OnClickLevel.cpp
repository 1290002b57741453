/*
 * Opens scenes from buttons, with the target held in sceneName and the current scene in name.
 * on_scene_start fills in name, which the handlers later compare with "MainLevel" to decide
 * whether the loading screen is scaled.
 */
#include "menus/OnClickLevel.h"

#include "menus/SceneOpener.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "services/AnalyticsIntegration.h"
#include "sound/AudioManger.h"

namespace qv::game {

void OnClickLevel::describe(TypeBuilder<OnClickLevel>& t) {
  t.field("textLevel", &OnClickLevel::textLevel)
      .field("imgLock", &OnClickLevel::imgLock)
      .field("rating", &OnClickLevel::rating)
      .field("sceneName", &OnClickLevel::sceneName)
      .field("name", &OnClickLevel::name)
      .method("OnClicklvl", &OnClickLevel::OnClicklvl)
      .method("Exit", &OnClickLevel::Exit)
      .method("Back", &OnClickLevel::Back);
}

void OnClickLevel::on_scene_start() {
  name = runtime().active_scene_name();
  // On the map this replaces any designed target, so a button object called "Level7" opens
  // "Level7". Elsewhere sceneName keeps the value set by content or by SetSceneName.
  if (name == "MainLevel") sceneName = object().name();
}

void OnClickLevel::OnClicklvl() {
  // Returning here keeps a repeated tap from raising the level event twice for one scene change.
  if (SceneOpener::busy(runtime())) return;
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  AnalyticsIntegration::raise_level_event(runtime(), "Level Played", "Level Played Event Params Timed", {{"Level", sceneName}},
                                          "Level Played Event Params Timedstatus: ");
  SceneOpener::open(*this, sceneName, name == "MainLevel");
}

void OnClickLevel::Exit() {
  if (SceneOpener::busy(runtime())) return;
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  SceneOpener::open(*this, "MainLevel", false);
}

void OnClickLevel::Back() {
  if (SceneOpener::busy(runtime())) return;
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  SceneOpener::open(*this, "index", name == "MainLevel");
}

}  // namespace qv::game
