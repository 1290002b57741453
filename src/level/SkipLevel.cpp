#include "level/SkipLevel.h"

#include "level/GameManager.h"
#include "level/LevelName.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "services/AnalyticsIntegration.h"

namespace qv::game {

void SkipLevel::describe(TypeBuilder<SkipLevel>& t) {
  t.field("_skipLevel", &SkipLevel::_skipLevel).method("OnSkipLvl", &SkipLevel::OnSkipLvl).method("OnClicklvl", &SkipLevel::OnClicklvl);
}

void SkipLevel::on_scene_start() {
  _skipLevel = false;
  work_out_names();
}

void SkipLevel::work_out_names() {
  names_known_ = true;
  _name = runtime().active_scene_name();
  if (const auto n = level_number(_name)) {
    sceneName = level_scene_name(*n + 1);
  } else {
    sceneName.clear();
    log("SkipLevel: scene \"" + _name + "\" is not named \"Level\" followed by a number; it has no next level to skip to");
  }
}

void SkipLevel::OnSkipLvl() {
  if (GameManager* gm = GameManager::m_instance.get()) gm->RewardType = "SKIP";
}

void SkipLevel::OnClicklvl() {
  // The skip can be earned before this button's first frame (its object hidden since creation).
  if (!names_known_) work_out_names();
  Runtime& rt = runtime();
  if (rt.has_prefs() && !_name.empty()) rt.prefs().set_int(_name, 1);
  AnalyticsIntegration::raise_level_event(rt, "Level Skiped", "Level Skip Event Params Timed",
                                          {{"Level", sceneName}, {"Skiplevel", _skipLevel ? "True" : "False"}},
                                          "Level Skip Event Params Timedstatus: ");
  // Past the last level there is no next scene: the player goes to the map instead, and the
  // level stays marked as passed.
  std::string target = sceneName;
  const BuildList& list = rt.content().build_list();
  if (target.empty() || list.index_of(target) < 0) {
    log("SkipLevel: no scene \"" + target + "\" after \"" + _name + "\"; opening the map \"MainLevel\" instead");
    target = "MainLevel";
  }
  start_task("LoadYourAsyncSceneOnClick", LoadYourAsyncSceneOnClick(target));
}

Task SkipLevel::LoadYourAsyncSceneOnClick(std::string scene) {
  if (!runtime().load_scene(scene)) co_return;
  while (runtime().scene_load_pending()) co_await next_frame();
}

}  // namespace qv::game
