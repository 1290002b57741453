#pragma once
// One shop card as the shop works with it, built from its Cards entry when the shop starts.

#include <cstdint>
#include <string>

#include "platform/core/Refs.h"
#include "platform/render/PushButton.h"
#include "platform/render/TextLabel.h"

namespace qv::game {

struct character {
  Ref<PushButton> Buttons;
  std::string PlayerName;
  ObjectRef Card;
  int32_t price = 0;
  std::string purchased = "False";
  Ref<TextLabel> ButtonState;
  ObjectRef laddooImg;
};

}  // namespace qv::game
