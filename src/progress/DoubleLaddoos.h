#pragma once
// The win window's "double the laddoos" button: the next earned rewarded ad pays twice the
// laddoos of the level's last payment.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class DoubleLaddoos : public Component {
 public:
  static void describe(TypeBuilder<DoubleLaddoos>& t);
  // Button handler: sets the level controller's reward to "Coins". Showing the ad is the
  // button's next binding (AdManager.ShowAd).
  void onclick();
};

}  // namespace qv::game
