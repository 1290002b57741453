#pragma once
// The shop overlay of a level: opening it shows the canvas and freezes the game (time scale 0:
// physics, timed waits and animations stop); closing it hides the canvas and lets time run.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class ShopController : public Component {
 public:
  ObjectRef shopCanvas;

  static void describe(TypeBuilder<ShopController>& t);

  // Button handlers.
  void onclickbutton123();
  void CloseShop();

  // The scene going away with the overlay open (a button on it opened another scene) must not
  // leave the next scene frozen: time runs again.
  void on_remove() override;

 private:
  void OpenShop();
  bool paused_ = false;
};

}  // namespace qv::game
