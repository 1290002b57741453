/*
 * Passes button presses on to the scene's ads component and can show a timed no-internet notice.
 * The published instance follows the scene: set at its start, cleared on removal.
 */
#include "services/AdManager.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/UiLayer.h"
#include "services/AdNetworkAds.h"

namespace qv::game {

void AdManager::describe(TypeBuilder<AdManager>& t) {
  t.field("noInternetNotice", &AdManager::noInternetNotice)
      .method("ShowAd", &AdManager::ShowAd)
      .method("GivingReward", &AdManager::GivingReward)
      .method("ShowInternetAlert", &AdManager::ShowInternetAlert);
}

void AdManager::on_scene_start() { m_Instance = this; }

void AdManager::on_remove() {
  // Cleared only if it still points here, so an older manager removed late does not wipe out its
  // successor's entry.
  if (m_Instance.get() == this) m_Instance = Ref<AdManager>{};
}

void AdManager::ShowAd() {
  if (AdNetworkAds* ads = AdNetworkAds::Instance(runtime())) {
    ads->ShowRewardedAd();
  } else {
    log("AdManager: no AdNetworkAds in scene \"" + runtime().active_scene_name() + "\"; no rewarded ad can be shown");
  }
}

void AdManager::GivingReward() {
  log("Rewarded");
  start_task(wait_after_reward());
}

Task AdManager::wait_after_reward() { co_await wait_seconds(1.0); }

void AdManager::ShowInternetAlert() { start_task("InternetAlert", InternetAlert(noInternetNotice)); }

// The template is taken by value, so the coroutine keeps its own copy across the wait.
Task AdManager::InternetAlert(TemplateRef notice) {
  UiLayer* canvas = runtime().find_first<UiLayer>();
  // Without a canvas there is nowhere to show the notice, so the task ends quietly.
  if (!canvas || notice.empty()) co_return;
  SceneObject* shown = runtime().instantiate(notice, &canvas->object());
  if (!shown) co_return;
  // Held as a reference and not a raw pointer: the notice may be removed with its canvas during
  // the 3 s, and then there is nothing left to remove.
  ObjectRef held(shown);
  co_await wait_seconds(3.0);
  if (SceneObject* o = held.get()) runtime().remove(*o);
}

}  // namespace qv::game
