#pragma once
// The character shop: one card per hero with its price, "Select" or "Selected". A tap on a card
// offers a hero for sale through the confirmation panel, says the laddoos do not suffice, or
// chooses an owned hero. Buying pays through the screen's CoinSystem and chooses the hero.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"
#include "progress/Cards.h"
#include "progress/CoinSystem.h"
#include "progress/character.h"

namespace qv::game {

class Buyconfirmation;

class NewCharacterSletionScript : public Component {
 public:
  static constexpr float kChosenScale = 1.05f;
  static constexpr float kCardScale = 1.00303f;

  int32_t coins = 0;
  std::string _playername;
  Ref<game::CoinSystem> CoinSystem;
  std::vector<Cards> _cards;
  std::vector<character> chars;
  ObjectRef RTPpannel;
  ObjectRef NECpannel;
  // The not-enough panel's message, which names the hero and how many laddoos are missing.
  Ref<TextLabel> shortfall_text;
  Ref<Buyconfirmation> ConfirmationPannel;
  int32_t i = 0;

  static void describe(TypeBuilder<NewCharacterSletionScript>& t);

  // When created: stops the music when "MUSIC" is exactly "OFF".
  void on_create() override;
  // Scene start: builds the cards, finds the confirmation panel, writes "Player" = "Tarvik"
  // when absent and "Tarvikpurchased" = "True", and dresses every card.
  void on_scene_start() override;

  // A card's button, with the card's hero name.
  void Onclick(const std::string& playerName);
  // The sale of entry `Skinrefrence` at `CharcterPrice` (from the confirmation panel).
  void buy(int32_t CharcterPrice, int32_t Skinrefrence);

  // The index of the last card of that hero, or 0 when none has it.
  int32_t SearchplayerIndex(const std::string& playername) const;
  // The balance the shop pays from: the CoinSystem's, or the store's when the screen has none.
  int32_t balance() const;

 private:
  void FormatChards();
  void SetConfirmationpannel();
  void SetCharater();
  void StartProcess(const std::string& playername);
  void BuyCharcterSkin(int32_t CharcterPrice, int32_t Skinrefrence);
  void SetPlayerName(const std::string& playername_);
  void pay(int32_t new_balance);
  void click_sound() const;
  // Shows the not-enough panel, telling the player how far the balance falls short of `price`.
  void show_not_enough(int32_t price, const std::string& hero);
};

}  // namespace qv::game
