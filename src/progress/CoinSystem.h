#pragma once
// The laddoo balance on screen. The balance itself lives in the store under "Coins"; this
// mirrors it, writes the starting 200 on a fresh install, follows changes made by others
// within one frame, and is how the shop pays.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"

namespace qv::game {

class CoinSystem : public Component {
 public:
  Ref<TextLabel> coinsUI;

  static void describe(TypeBuilder<CoinSystem>& t);

  int32_t Coins() const { return coins; }
  // Stores the balance, then shows it.
  void Coins(int32_t value);

  // When created: the starting balance if the store has none, then shows it.
  void on_create() override;
  // Every frame: catches up with a balance changed by someone else. Touches only its label.
  void on_frame() override;

 private:
  void show();
  int32_t coins = 0;
};

}  // namespace qv::game
