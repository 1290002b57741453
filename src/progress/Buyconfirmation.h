#pragma once
// The shop's confirmation panel: holds the offer (a copy of the card and its index), shows the
// question, and on its confirm button buys the hero at the price offered and hides itself.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"
#include "progress/character.h"

namespace qv::game {

class NewCharacterSletionScript;

class Buyconfirmation : public Component {
 public:
  character _char;
  int32_t _indexofChar = -1;  // -1: nothing offered yet
  Ref<TextLabel> infotext;
  Ref<NewCharacterSletionScript> characterSletionScript;

  static void describe(TypeBuilder<Buyconfirmation>& t);

  // Fills the panel with an offer; called by the shop when it opens the panel.
  void Setchar(const character& Char, int32_t indexofChar);
  // The confirm button.
  void onbuy();

 private:
  void buychar();
  void turuofpannel();
};

}  // namespace qv::game
