#pragma once
// What the player's hands did, as the game sees it this frame. Filled in the input phase by a
// device backend (SDL events) or by the headless runner's timeline; both write the same state.

#include <array>
#include <functional>
#include <vector>

#include "platform/core/Controls.h"
#include "platform/core/Vec2.h"

namespace qv {

enum class TouchPhase { began, moved, stationary, ended, canceled };

// One call a device backend made on the input state, as an observer sees it (a recording of
// play is built from these, so it replays the very calls in their order).
struct InputCall {
  enum class Kind { press, move, release, back, key, pad_button, pad_axis, pads, let_go } kind = Kind::press;
  Vec2 at;
  int finger = 0;
  int control = 0;   // the Key, PadButton or PadAxis
  bool down = false;
  float value = 0.0f;  // a pad axis's position (as kept), or the number of pads

  static InputCall pointer(Kind k, Vec2 at, int finger) {
    InputCall c;
    c.kind = k;
    c.at = at;
    c.finger = finger;
    return c;
  }
  static InputCall control_call(Kind k, int control, bool down, float value = 0.0f) {
    InputCall c;
    c.kind = k;
    c.control = control;
    c.down = down;
    c.value = value;
    return c;
  }
};

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 screen_position;  // pixels, origin bottom-left, y up
};

class InputState {
 public:
  // Called once at the start of the input phase, before the backend writes this frame's events.
  void begin_frame();

  // `by` is the device behind the pointer: the mouse or a finger, or the game's own aim driven by
  // keys or a pad (which must not count as the player picking up the mouse).
  void press(Vec2 screen, int finger = 0, InputDevice by = InputDevice::pointer) {
    tell(InputCall::pointer(InputCall::Kind::press, screen, finger));
    last_device_ = by;
    pointer_down_ = true;
    pointer_held_ = true;
    pointer_ = screen;
    touches_.push_back({finger, TouchPhase::began, screen});
  }
  void move(Vec2 screen, int finger = 0, InputDevice by = InputDevice::pointer) {
    tell(InputCall::pointer(InputCall::Kind::move, screen, finger));
    if (by == InputDevice::pointer && (screen.x != pointer_.x || screen.y != pointer_.y)) last_device_ = by;
    pointer_ = screen;
    for (auto& t : touches_)
      if (t.finger_id == finger && t.phase != TouchPhase::began) {
        t.phase = TouchPhase::moved;
        t.screen_position = screen;
      }
  }
  void release(int finger = 0) {
    tell(InputCall::pointer(InputCall::Kind::release, {}, finger));
    pointer_up_ = pointer_held_;
    pointer_held_ = false;
    for (auto& t : touches_)
      if (t.finger_id == finger) t.phase = TouchPhase::ended;
  }
  void press_back() {
    tell(InputCall::control_call(InputCall::Kind::back, 0, true));
    back_pressed_ = true;
  }

  // Keys and pad buttons: held now, and whether they went down or up this frame (both in one
  // frame is a quick press). Escape and the pad's "b" are also the back key.
  void key(Key k, bool down) {
    tell(InputCall::control_call(InputCall::Kind::key, static_cast<int>(k), down));
    last_device_ = InputDevice::keyboard;
    change(keys_[static_cast<size_t>(k)], down);
    if (down && k == Key::escape) back_pressed_ = true;
  }
  void pad_button(PadButton b, bool down) {
    tell(InputCall::control_call(InputCall::Kind::pad_button, static_cast<int>(b), down));
    last_device_ = InputDevice::gamepad;
    change(pad_[static_cast<size_t>(b)], down);
    if (down && b == PadButton::b) back_pressed_ = true;
  }
  // Sticks from -1 (left, up) to 1 (right, down); triggers from 0 to 1. A stick pushed past
  // kPadAxisActive counts as the player picking up the pad.
  static constexpr float kPadAxisActive = 0.35f;
  void pad_axis(PadAxis a, float value);
  // Lets go of every key, button and stick (the window lost the focus, the pad was unplugged).
  void release_controls() {
    tell(InputCall::control_call(InputCall::Kind::let_go, 0, false));
    for (auto& c : keys_) change(c, false);
    for (auto& c : pad_) change(c, false);
    axes_.fill(0.0f);
  }
  void set_pads_connected(int n);

  // Sees every call above as it is made, before it takes effect; empty: nobody listens.
  void set_observer(std::function<void(const InputCall&)> observer) { observer_ = std::move(observer); }

  bool key_held(Key k) const { return keys_[static_cast<size_t>(k)].held; }
  bool key_went_down(Key k) const { return keys_[static_cast<size_t>(k)].down; }
  bool key_went_up(Key k) const { return keys_[static_cast<size_t>(k)].up; }
  bool pad_held(PadButton b) const { return pad_[static_cast<size_t>(b)].held; }
  bool pad_went_down(PadButton b) const { return pad_[static_cast<size_t>(b)].down; }
  bool pad_went_up(PadButton b) const { return pad_[static_cast<size_t>(b)].up; }
  float pad_axis(PadAxis a) const { return axes_[static_cast<size_t>(a)]; }
  int pads_connected() const { return pads_connected_; }
  InputDevice last_device() const { return last_device_; }

  // The game world (the aim) takes the keys and the pad this frame, so the menus' focus leaves
  // them alone. Cleared at the start of every frame; claim it again each frame it holds.
  void claim_for_world() { world_claim_ = true; }
  bool claimed_by_world() const { return world_claim_; }

  bool pointer_went_down() const { return pointer_down_; }
  bool pointer_held() const { return pointer_held_; }
  bool pointer_went_up() const { return pointer_up_; }
  Vec2 pointer_position() const { return pointer_; }
  bool back_pressed() const { return back_pressed_; }
  const std::vector<Touch>& touches() const { return touches_; }

  // The UI layer answers whether a screen point lies over one of its elements.
  void set_ui_hit_test(std::function<bool(Vec2)> test) { ui_hit_test_ = std::move(test); }
  bool pointer_over_ui() const { return over_ui(pointer_); }
  bool over_ui(Vec2 screen) const { return ui_hit_test_ && ui_hit_test_(screen); }

 private:
  struct Control {
    bool held = false, down = false, up = false;
  };
  void tell(const InputCall& call) const {
    if (observer_) observer_(call);
  }
  static void change(Control& c, bool down) {
    if (down && !c.held) c.down = true;
    if (!down && c.held) c.up = true;
    c.held = down;
  }
  std::array<Control, kKeyNames.size()> keys_{};
  std::array<Control, kPadButtonNames.size()> pad_{};
  std::array<float, kPadAxisNames.size()> axes_{};
  int pads_connected_ = 0;
  InputDevice last_device_ = InputDevice::pointer;
  bool world_claim_ = false;
  bool pointer_down_ = false, pointer_held_ = false, pointer_up_ = false, back_pressed_ = false;
  Vec2 pointer_;
  std::vector<Touch> touches_;
  std::function<bool(Vec2)> ui_hit_test_;
  std::function<void(const InputCall&)> observer_;
};

}  // namespace qv
