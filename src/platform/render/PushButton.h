#pragma once
// A user-interface button on an element that also carries a UiPicture. Pressing the pointer on
// it and letting go over it runs `on_click` (UiInputSystem does the routing; the headless
// runner's "click" events call click() directly). The picture is tinted by the look of the
// moment: normal, pressed while the pointer holds it, or disabled when not interactable; a
// look's sprite, when set, replaces the picture's sprite while that look lasts.
//
// A press on a button that is shown but not interactable (a locked level) runs `on_refused`
// instead, so the button can answer with a shake and a sound; it never runs on_click.
//
// on_click's and on_refused's calls run in the late phase of the frame (see Runtime.h), where they
// may create and remove objects, start tasks and load scenes like any other hook.
//
// Keys and pads reach buttons through UiFocusSystem: `focus_priority` marks the main action of
// a screen (where the focus starts; the highest wins, then the first in screen order), and
// `shortcuts` ("key:p", "pad:start", names of Controls.h) press the button directly whenever a
// pointer could press it (it is shown and nothing covers its middle).

#include <string>
#include <vector>

#include "platform/core/Clickable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/InputState.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

enum class ButtonLook { normal, pressed, disabled };

class PushButton : public Component, public Clickable {
 public:
  Color normal_color;
  Color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabled_color{0.6f, 0.6f, 0.6f, 0.75f};
  SpriteRef pressed_sprite;
  SpriteRef disabled_sprite;
  Event on_click;
  int focus_priority = 0;
  std::vector<std::string> shortcuts;
  Event on_refused;

  static void describe(TypeBuilder<PushButton>& t) {
    t.field("interactable", &PushButton::interactable_)
        .field("normal_color", &PushButton::normal_color)
        .field("pressed_color", &PushButton::pressed_color)
        .field("disabled_color", &PushButton::disabled_color)
        .field("pressed_sprite", &PushButton::pressed_sprite)
        .field("disabled_sprite", &PushButton::disabled_sprite)
        .field("on_click", &PushButton::on_click)
        .field("focus_priority", &PushButton::focus_priority)
        .field("shortcuts", &PushButton::shortcuts)
        .field("on_refused", &PushButton::on_refused)
        .method("SetInteractable", &PushButton::set_interactable)
        .method("Click", &PushButton::click);
  }

  // Interactable and on a live object: what a press needs.
  bool interactable() const override { return interactable_ && is_live(); }
  void click() override;
  void set_interactable(bool on) { interactable_ = on; }
  // The designer's or game's switch alone, whether or not the object is shown.
  bool interactable_flag() const { return interactable_; }

  // Set by the pointer routing while the pointer holds this button down.
  void set_held(bool held) { held_ = held; }
  bool held() const { return held_; }
  ButtonLook look() const;
  Color look_color() const;
  // The sprite that replaces the picture's for the current look, or null.
  const SpriteRef* look_sprite() const;

  void on_disable() override {
    held_ = false;
    focused_ = false;
  }
  // Checks the shortcuts' names; a name it does not know is reported once and left out.
  void on_create() override;

  // Set by the focus while its ring is on this button.
  void set_focused(bool focused) { focused_ = focused; }
  bool focused() const { return focused_; }
  // Whether a shortcut named one of the controls that went down this frame.
  bool shortcut_pressed(const InputState& input) const;

 private:
  bool interactable_ = true;
  bool held_ = false;
  bool focused_ = false;
  std::vector<Key> shortcut_keys_;
  std::vector<PadButton> shortcut_pads_;
};

}  // namespace qv
