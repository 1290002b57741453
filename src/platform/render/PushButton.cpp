/*
 * Gives a button its behaviour between input and drawing: the written shortcuts are parsed once at
 * creation into key and pad lists, which are then compared with each frame's input. The tint and
 * replacement sprite both follow from look().
 */
#include "platform/render/PushButton.h"

namespace qv {

void PushButton::on_create() {
  shortcut_keys_.clear();
  shortcut_pads_.clear();
  for (const std::string& s : shortcuts) {
    const auto colon = s.find(':');
    // "key:p" splits into kind "key" and name "p". Without a colon the whole text becomes the kind
    // and the name is empty, so "start" matches neither branch and is logged.
    const std::string kind = s.substr(0, colon), name = colon == std::string::npos ? "" : s.substr(colon + 1);
    if (kind == "key" && key_from_name(name)) shortcut_keys_.push_back(*key_from_name(name));
    else if (kind == "pad" && pad_button_from_name(name)) shortcut_pads_.push_back(*pad_button_from_name(name));
    else
      log("PushButton on " + object().path() + ": shortcut \"" + s + "\" is left out; expected \"key:NAME\" (" + control_names(kKeyNames) +
          ") or \"pad:NAME\" (" + control_names(kPadButtonNames) + ")");
  }
}

bool PushButton::shortcut_pressed(const InputState& input) const {
  for (Key k : shortcut_keys_)
    if (input.key_went_down(k)) return true;
  for (PadButton b : shortcut_pads_)
    if (input.pad_went_down(b)) return true;
  return false;
}

void PushButton::click() {
  if (!interactable()) return;
  on_click.invoke();
}

ButtonLook PushButton::look() const {
  // Disabled is tested first, so a button switched off while held shows as disabled.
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
    // Null tells the caller to keep the picture's own sprite.
    case ButtonLook::pressed: return pressed_sprite.empty() ? nullptr : &pressed_sprite;
    case ButtonLook::disabled: return disabled_sprite.empty() ? nullptr : &disabled_sprite;
    case ButtonLook::normal: break;
  }
  return nullptr;
}

}  // namespace qv
