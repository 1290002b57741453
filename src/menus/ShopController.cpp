/*
 * Switches the shop canvas on and off together with the time scale. The paused_ flag records that
 * the stopped clock is this component's doing, which on_remove needs to know.
 */
#include "menus/ShopController.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void ShopController::describe(TypeBuilder<ShopController>& t) {
  t.field("shopCanvas", &ShopController::shopCanvas)
      .method("onclickbutton123", &ShopController::onclickbutton123)
      .method("CloseShop", &ShopController::CloseShop);
}

void ShopController::onclickbutton123() { OpenShop(); }

void ShopController::OpenShop() {
  if (SceneObject* canvas = shopCanvas.get()) canvas->set_active(true);
  else log("ShopController on \"" + object().path() + "\": shopCanvas is not set");
  runtime().set_time_scale(0.0f);
  paused_ = true;
}

void ShopController::CloseShop() {
  if (SceneObject* canvas = shopCanvas.get()) canvas->set_active(false);
  // Time returns to 1 whatever the scale was before the shop opened.
  runtime().set_time_scale(1.0f);
  paused_ = false;
}

void ShopController::on_remove() {
  // With the shop closed, the scale is left alone here.
  if (paused_) runtime().set_time_scale(1.0f);
  paused_ = false;
}

}  // namespace qv::game
