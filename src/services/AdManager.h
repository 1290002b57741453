#pragma once
// What on-screen buttons call to offer a rewarded ad. Published in m_Instance when its scene
// starts.

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class AdManager : public Component {
 public:
  static inline Ref<AdManager> m_Instance;
  // Shown by InternetAlert under the first canvas for 3 s.
  TemplateRef noInternetNotice{"Prefabs/No Internet"};

  static void describe(TypeBuilder<AdManager>& t);

  // Button handlers.
  void ShowAd();
  void GivingReward();
  // Puts the no-internet notice on screen for 3 s. Nothing in the game starts it by itself.
  void ShowInternetAlert();

  void on_scene_start() override;
  void on_remove() override;

 private:
  Task wait_after_reward();
  Task InternetAlert(TemplateRef notice);
};

}  // namespace qv::game
