/*
 * Carries one offer from the shop to the player and back: Setchar stores it and words the
 * question, and onbuy hands the stored price and index to the shop's buy(). The shop decides
 * whether the sale goes through.
 */
#include "progress/Buyconfirmation.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "progress/NewCharacterSletionScript.h"

namespace qv::game {

void Buyconfirmation::describe(TypeBuilder<Buyconfirmation>& t) {
  t.field("infotext", &Buyconfirmation::infotext)
      .field("characterSletionScript", &Buyconfirmation::characterSletionScript)
      .method("onbuy", &Buyconfirmation::onbuy);
}

void Buyconfirmation::Setchar(const character& Char, int32_t indexofChar) {
  _char = Char;
  if (TextLabel* text = infotext.get()) text->text = "Do you want to unlock this hero for " + std::to_string(Char.price) + " laddoos?";
  _indexofChar = indexofChar;
}

void Buyconfirmation::onbuy() {
  buychar();
  // The panel closes even if the shop refused or nothing was on offer.
  turuofpannel();
}

void Buyconfirmation::buychar() {
  NewCharacterSletionScript* shop = characterSletionScript.get();
  if (!shop) {
    log("Buyconfirmation on \"" + object().path() + "\": characterSletionScript is not set, so nothing is bought");
    return;
  }
  if (_indexofChar < 0) {
    log("Buyconfirmation on \"" + object().path() + "\": no hero is on offer");
    return;
  }
  // Passes the price copied by Setchar, so the sum charged is the one the question named.
  shop->buy(_char.price, _indexofChar);
  // One offer buys once: a second press before the next offer finds nothing to buy.
  _indexofChar = -1;
}

void Buyconfirmation::turuofpannel() { object().set_active(false); }

}  // namespace qv::game
