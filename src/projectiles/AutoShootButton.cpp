/*
 * Turns a button press into an auto-shoot reward, either by way of a rewarded ad or directly. Both
 * paths write RewardType on the level controller first, because RefillLives is called without
 * saying what to grant.
 */
#include "projectiles/AutoShootButton.h"

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "services/AdNetworkAds.h"

namespace qv::game {

void AutoShootButton::ONClick() {
  GameManager* gm = GameManager::m_instance.get();
  if (!gm) {
    log("AutoShootButton on " + object().path() + ": no level controller in this scene; no auto-shoot offer");
    return;
  }
  // Set before the ad is shown: the reward event arrives later and carries no game reward name.
  gm->RewardType = kReward;
  AdNetworkAds* ads = AdNetworkAds::Instance(runtime());
  if (!ads) {
    log("AutoShootButton on " + object().path() + ": no AdNetworkAds in this scene; no rewarded ad to show");
    return;
  }
  ads->ShowRewardedAd();
}

void AutoShootButton::TutorailOnClick() {
  SceneObject* o = runtime().find("GameManager");
  GameManager* gm = o ? o->get_component<GameManager>() : nullptr;
  if (!gm) {
    log("AutoShootButton on " + object().path() + ": no GameManager on an object named \"GameManager\"; no auto-shoot granted");
    return;
  }
  gm->RewardType = kReward;
  gm->RefillLives();
}

}  // namespace qv::game
