#pragma once
// What the player's hands did, as the game sees it this frame. Filled in the input phase by a
// device backend (SDL events) or by the headless runner's timeline; both write the same state.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 screen_position;  // pixels, origin bottom-left, y up
};

class InputState {
 public:
  // Called once at the start of the input phase, before the backend writes this frame's events.
  void begin_frame() {
    pointer_down_ = pointer_up_ = back_pressed_ = false;
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled; }),
                   touches_.end());
    for (auto& t : touches_) t.phase = TouchPhase::stationary;
  }

  void press(Vec2 screen, int finger = 0) {
    pointer_down_ = true;
    pointer_held_ = true;
    pointer_ = screen;
    touches_.push_back({finger, TouchPhase::began, screen});
  }
  void move(Vec2 screen, int finger = 0) {
    pointer_ = screen;
    for (auto& t : touches_)
      if (t.finger_id == finger && t.phase != TouchPhase::began) {
        t.phase = TouchPhase::moved;
        t.screen_position = screen;
      }
  }
  void release(int finger = 0) {
    pointer_up_ = pointer_held_;
    pointer_held_ = false;
    for (auto& t : touches_)
      if (t.finger_id == finger) t.phase = TouchPhase::ended;
  }
  void press_back() { back_pressed_ = true; }

  bool pointer_went_down() const { return pointer_down_; }
  bool pointer_held() const { return pointer_held_; }
  bool pointer_went_up() const { return pointer_up_; }
  Vec2 pointer_position() const { return pointer_; }
  bool back_pressed() const { return back_pressed_; }
  const std::vector<Touch>& touches() const { return touches_; }

  // The UI layer answers whether a screen point lies over one of its elements.
  void set_ui_hit_test(std::function<bool(Vec2)> test) { ui_hit_test_ = std::move(test); }
  bool pointer_over_ui() const { return ui_hit_test_ && ui_hit_test_(pointer_); }

 private:
  bool pointer_down_ = false, pointer_held_ = false, pointer_up_ = false, back_pressed_ = false;
  Vec2 pointer_;
  std::vector<Touch> touches_;
  std::function<bool(Vec2)> ui_hit_test_;
};

}  // namespace qv
