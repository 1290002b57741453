/*
 * Turns the reward type set beforehand through SetType into coins in the stored preferences; an
 * unset or unknown type grants nothing.
 */
#include "services/NEWReward.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

void NEWReward::describe(TypeBuilder<NEWReward>& t) {
  t.method("SetType", &NEWReward::SetType).method("GiveReward", &NEWReward::GiveReward);
}

void NEWReward::SetType(const std::string& type) { Type = type; }

void NEWReward::GiveReward() {
  if (Type == "20Laddoos") Addcoins(20);
}

void NEWReward::Addcoins(int _noofcoins) {
  if (!runtime().has_prefs()) return;
  PreferenceStore& prefs = runtime().prefs();
  // Summed in 64 bits and capped, so 2147483640 plus 20 stores 2147483647 instead of overflowing.
  const int64_t sum = static_cast<int64_t>(prefs.get_int("Coins")) + _noofcoins;
  prefs.set_int("Coins", static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
}

}  // namespace qv::game
