/*
 * Runs the hero shop from scene start to sale. FormatChards turns the designer's cards into chars
 * entries, and SetCharater dresses them from the stored ownership and _playername. A tap goes
 * through Onclick to StartProcess, which selects an owned hero, reports a shortfall or opens the
 * confirmation panel; no laddoos move at that point. The panel calls back into buy(), where the
 * payment happens. Ownership is stored as text under the hero's name followed by "purchased".
 */
#include "progress/NewCharacterSletionScript.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Buyconfirmation.h"
#include "sound/AudioManger.h"
#include "sound/MusicRule.h"

namespace qv::game {

void NewCharacterSletionScript::describe(TypeBuilder<NewCharacterSletionScript>& t) {
  t.field("CoinSystem", &NewCharacterSletionScript::CoinSystem)
      .field("_cards", &NewCharacterSletionScript::_cards)
      .field("RTPpannel", &NewCharacterSletionScript::RTPpannel)
      .field("NECpannel", &NewCharacterSletionScript::NECpannel)
      .field("shortfall_text", &NewCharacterSletionScript::shortfall_text)
      .method("Onclick", &NewCharacterSletionScript::Onclick);
}

void NewCharacterSletionScript::click_sound() const {
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
}

void NewCharacterSletionScript::show_not_enough(int32_t price, const std::string& hero) {
  if (TextLabel* text = shortfall_text.get()) {
    // Price 500 against a balance of 200 gives 300. The 64-bit subtraction cannot overflow, and
    // the floor of 1 keeps the message sensible for a refused negative price: -5 against 200 would
    // otherwise give -205.
    const int64_t missing = std::max<int64_t>(int64_t{price} - balance(), 1);
    text->text = "You need " + std::to_string(missing) + (missing == 1 ? " more laddoo" : " more laddoos") + " for " + hero +
                 ". Win levels to earn more!";
  }
  if (SceneObject* panel = NECpannel.get()) panel->set_active(true);
  log("Not Enough Coins");
}

void NewCharacterSletionScript::on_create() {
  if (runtime().has_prefs() && runtime().prefs().get_text("MUSIC") == "OFF") set_music_playing(runtime(), false);
}

void NewCharacterSletionScript::on_scene_start() {
  // The order matters: SetCharater needs the entries built here, and both _playername and the
  // "Tarvikpurchased" mark written below. Without that mark a fresh store would show Tarvik with a
  // price.
  FormatChards();
  SetConfirmationpannel();
  coins = balance();
  if (runtime().has_prefs()) {
    PreferenceStore& prefs = runtime().prefs();
    if (!prefs.has_key("Player")) prefs.set_text("Player", "Tarvik");
    _playername = prefs.get_text("Player");
    prefs.set_text("Tarvikpurchased", "True");
  }
  SetCharater();
}

void NewCharacterSletionScript::FormatChards() {
  // Each card gets an entry, even an incomplete one, so index k means the same card in _cards and
  // chars.
  chars.assign(_cards.size(), character{});
  for (size_t k = 0; k < _cards.size(); ++k) {
    character& c = chars[k];
    c.price = _cards[k].price;
    SceneObject* card = _cards[k].Card.get();
    const std::string where = "NewCharacterSletionScript on \"" + object().path() + "\": card " + std::to_string(k);
    if (!card) {
      log(where + " has no card object, so it cannot be shown or bought");
      continue;
    }
    c.Card = ObjectRef(card);
    // The scene object's name becomes part of the ownership key and is what Onclick's argument is
    // matched against. Renaming the object makes the shop look under a different key.
    c.PlayerName = card->name();
    SceneObject* button = card->child_at(2);
    if (!button || !button->get_component<PushButton>()) {
      log(where + " (\"" + card->path() + "\") has no button as its child 2");
      continue;
    }
    c.Buttons = Ref<PushButton>(button->get_component<PushButton>());
    SceneObject* state = button->child_at(0);
    if (state && state->get_component<TextLabel>()) c.ButtonState = Ref<TextLabel>(state->get_component<TextLabel>());
    else log(where + " (\"" + card->path() + "\"): its button has no text as its child 0");
    if (SceneObject* laddoo = button->child_at(1)) c.laddooImg = ObjectRef(laddoo);
    else log(where + " (\"" + card->path() + "\"): its button has no laddoo icon as its child 1");
  }
}

void NewCharacterSletionScript::SetConfirmationpannel() {
  SceneObject* panel = RTPpannel.get();
  Buyconfirmation* found = panel ? panel->get_component<Buyconfirmation>() : nullptr;
  ConfirmationPannel = Ref<Buyconfirmation>(found);
  if (!found) log("Buyconfirmation confimation is not found by " + object().path());
}

int32_t NewCharacterSletionScript::balance() const {
  if (const game::CoinSystem* cs = CoinSystem.get()) return cs->Coins();
  return runtime().has_prefs() ? runtime().prefs().get_int("Coins") : 0;
}

// Writes to the same place balance() reads, so a balance() call right after a payment sees the new
// sum.
void NewCharacterSletionScript::pay(int32_t new_balance) {
  if (game::CoinSystem* cs = CoinSystem.get()) cs->Coins(new_balance);
  else if (runtime().has_prefs()) runtime().prefs().set_int("Coins", new_balance);
}

void NewCharacterSletionScript::SetCharater() {
  for (i = 0; i < static_cast<int32_t>(chars.size()); ++i) {
    character& c = chars[static_cast<size_t>(i)];
    if (runtime().has_prefs()) c.purchased = runtime().prefs().get_text(c.PlayerName + "purchased", "False");
    SceneObject* card = c.Card.get();
    SceneObject* laddoo = c.laddooImg.get();
    TextLabel* state = c.ButtonState.get();
    float scale = kCardScale;
    // "Selected" needs both the stored choice and "True". A chosen hero that is not owned drops to
    // the next branch and shows its price.
    if (c.PlayerName == _playername && c.purchased == "True") {
      if (laddoo) laddoo->set_active(false);
      if (state) state->text = "Selected";
      scale = kChosenScale;
    } else if (c.purchased == "False") {
      if (laddoo) laddoo->set_active(true);
      if (state) state->text = std::to_string(c.price);
    } else {
      // Reached by any ownership text other than "False", the same test StartProcess and
      // BuyCharcterSkin use for an owned hero.
      if (laddoo) laddoo->set_active(false);
      if (state) state->text = "Select";
    }
    if (card) card->set_local_scale({scale, scale});
  }
  i = 0;
}

int32_t NewCharacterSletionScript::SearchplayerIndex(const std::string& playername) const {
  int32_t found = 0;
  for (size_t k = 0; k < chars.size(); ++k)
    if (chars[k].PlayerName == playername) found = static_cast<int32_t>(k);
  return found;
}

void NewCharacterSletionScript::Onclick(const std::string& playerName) {
  StartProcess(playerName);
  SetCharater();
}

void NewCharacterSletionScript::StartProcess(const std::string& playername) {
  // SearchplayerIndex returns 0 even for an empty list, so without this check the lookup below
  // would read past the end.
  if (chars.empty()) {
    log("NewCharacterSletionScript on \"" + object().path() + "\": the shop has no cards");
    return;
  }
  const int32_t k = SearchplayerIndex(playername);
  // A copy of the entry, whose purchased text dates from the last SetCharater.
  const character entry = chars[static_cast<size_t>(k)];
  coins = balance();
  if (entry.purchased == "False") {
    if (entry.price > coins) {
      click_sound();
      show_not_enough(entry.price, entry.PlayerName);
      return;
    }
    if (SceneObject* panel = RTPpannel.get()) panel->set_active(true);
    click_sound();
    // Setchar fills in the hero, price and index that the panel later sends back to buy().
    if (Buyconfirmation* confirm = ConfirmationPannel.get()) confirm->Setchar(entry, k);
    return;
  }
  click_sound();
  SetPlayerName(playername);
}

void NewCharacterSletionScript::buy(int32_t CharcterPrice, int32_t Skinrefrence) { BuyCharcterSkin(CharcterPrice, Skinrefrence); }

void NewCharacterSletionScript::BuyCharcterSkin(int32_t CharcterPrice, int32_t Skinrefrence) {
  if (Skinrefrence < 0 || static_cast<size_t>(Skinrefrence) >= chars.size()) {
    log("NewCharacterSletionScript on \"" + object().path() + "\": no card " + std::to_string(Skinrefrence) + " to sell");
    return;
  }
  // A reference into chars, used until the end of the method, so nothing called below may resize
  // that vector. SetCharater changes entries in place.
  const std::string& hero = chars[static_cast<size_t>(Skinrefrence)].PlayerName;
  // Ownership is read afresh from the store. An owned hero skips the payment and is simply chosen.
  const bool owned = runtime().has_prefs() && runtime().prefs().get_text(hero + "purchased", "False") != "False";
  // A second confirmation of the same offer, or a balance that fell since the offer, must not
  // charge again or take the balance below zero.
  if (!owned) {
    // A negative price would add laddoos: 200 - (-50) makes 250. A price equal to the balance is
    // accepted and leaves 0.
    if (CharcterPrice < 0 || CharcterPrice > balance()) {
      show_not_enough(CharcterPrice, hero);
      return;
    }
    coins = balance() - CharcterPrice;
    pay(coins);
    log(std::to_string(Skinrefrence) + "worked!!!!!!!!!!!!!!!!!");
    if (runtime().has_prefs()) runtime().prefs().set_text(hero + "purchased", "True");
  }
  coins = balance();
  // Comes before SetCharater, which compares each card with _playername to find the "Selected"
  // one.
  SetPlayerName(hero);
  SetCharater();
}

void NewCharacterSletionScript::SetPlayerName(const std::string& playername_) {
  if (runtime().has_prefs()) runtime().prefs().set_text("Player", playername_);
  _playername = playername_;
}

}  // namespace qv::game
