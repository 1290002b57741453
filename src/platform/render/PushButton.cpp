#include "platform/render/PushButton.h"

namespace qv {

void PushButton::click() {
  if (!interactable()) return;
  on_click.invoke();
}

ButtonLook PushButton::look() const {
  if (!interactable_) return ButtonLook::disabled;
  return held_ ? ButtonLook::pressed : ButtonLook::normal;
}

Color PushButton::look_color() const {
  switch (look()) {
    case ButtonLook::pressed: return pressed_color;
    case ButtonLook::disabled: return disabled_color;
    case ButtonLook::normal: break;
  }
  return normal_color;
}

const SpriteRef* PushButton::look_sprite() const {
  switch (look()) {
    case ButtonLook::pressed: return pressed_sprite.empty() ? nullptr : &pressed_sprite;
    case ButtonLook::disabled: return disabled_sprite.empty() ? nullptr : &disabled_sprite;
    case ButtonLook::normal: break;
  }
  return nullptr;
}

}  // namespace qv
