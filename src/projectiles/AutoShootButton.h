#pragma once
// The on-screen auto-shoot button. Its PushButton binds one of the two actions: the offer that
// plays a rewarded ad (ONClick), or the tutorial's free grant (TutorailOnClick). Either way the
// level controller's RewardType becomes "AutoShootBullet", so the reward loads the missile.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class AutoShootButton : public Component {
 public:
  static constexpr const char* kReward = "AutoShootBullet";

  static void describe(TypeBuilder<AutoShootButton>& t) {
    t.method("ONClick", &AutoShootButton::ONClick).method("TutorailOnClick", &AutoShootButton::TutorailOnClick);
  }

  // Button handler: names the reward, then asks the ads front to show a rewarded ad; the reward,
  // if earned, reaches the level controller's RefillLives later.
  void ONClick();
  // Button handler: names the reward and grants it at once through the controller on the
  // object "GameManager", without an ad.
  void TutorailOnClick();
};

}  // namespace qv::game
