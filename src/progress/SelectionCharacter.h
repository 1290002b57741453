#pragma once
// The three-hero chooser (Tarvik, Pemla, Dogro) without prices: the chosen hero's button shows
// its chosen look with its animation running, the other two their plain look, still.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/PushButton.h"

namespace qv::game {

class SelectionCharacter : public Component {
 public:
  std::vector<SpriteRef> TarvikImage;  // 0: chosen look, 1: not chosen
  std::vector<SpriteRef> PemlaImage;
  std::vector<SpriteRef> DogroImage;
  Ref<PushButton> TarvikButton;
  Ref<PushButton> PemlaButton;
  Ref<PushButton> DogroButton;

  static void describe(TypeBuilder<SelectionCharacter>& t);

  // Scene start: the music from "MUSIC", then the look for the stored "Player" (nothing written).
  void on_scene_start() override;
  // A hero button: "Tarvik", "Pemla", or any other name for "Dogro"; stores it and shows it.
  void SelectChar(const std::string& playerName);

 private:
  void show(const std::string& player);
  void dress(const Ref<PushButton>& button, const std::vector<SpriteRef>& look, bool chosen, const char* hero);
};

}  // namespace qv::game
