#pragma once
// The reward of a rewarded ad watched outside the levels (menus, map), on the object named
// "Reward". Only the type "20Laddoos" grants anything: 20 laddoos.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class NEWReward : public Component {
 public:
  static void describe(TypeBuilder<NEWReward>& t);

  // Button handler: chooses the reward of the next earned ad.
  void SetType(const std::string& type);
  // Called by AdNetworkAds when a reward is earned in a scene without a level controller.
  void GiveReward();

  const std::string& reward_type() const { return Type; }

 private:
  void Addcoins(int _noofcoins);
  std::string Type;
};

}  // namespace qv::game
