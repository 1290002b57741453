#pragma once
// Click sounds for buttons: their content binds onclick or onbuy to the press.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class menuclicksoind : public Component {
 public:
  static void describe(TypeBuilder<menuclicksoind>& t) {
    t.method("onclick", &menuclicksoind::onclick).method("onbuy", &menuclicksoind::onbuy);
  }

  // Both run in a button's press handler; without a sound player they do nothing.
  void onclick();  // "MenuClick"
  void onbuy();    // "BuyClick"
};

}  // namespace qv::game
