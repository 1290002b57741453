/*
 * Mirrors the stored "Coins" value in a member and a label, comparing the two on each frame and
 * redrawing only on a difference. Without a store the member alone holds the balance.
 */
#include "progress/CoinSystem.h"

#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

void CoinSystem::describe(TypeBuilder<CoinSystem>& t) { t.field("coinsUI", &CoinSystem::coinsUI); }

void CoinSystem::on_create() {
  if (runtime().has_prefs()) {
    PreferenceStore& prefs = runtime().prefs();
    if (!prefs.has_key("Coins")) prefs.set_int("Coins", 200);
    coins = prefs.get_int("Coins");
  }
  show();
}

void CoinSystem::on_frame() {
  if (!runtime().has_prefs()) return;
  const int32_t stored = runtime().prefs().get_int("Coins");
  if (stored == coins) return;
  coins = stored;
  show();
}

void CoinSystem::Coins(int32_t value) {
  // The store must change too, or on_frame would put the old balance back.
  if (runtime().has_prefs()) runtime().prefs().set_int("Coins", value);
  coins = value;
  show();
}

void CoinSystem::show() {
  if (TextLabel* label = coinsUI.get()) label->text = std::to_string(coins);
}

}  // namespace qv::game
