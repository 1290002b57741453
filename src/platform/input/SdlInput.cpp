#include "platform/input/SdlInput.h"

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <cmath>

namespace qv {

namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// SDL's finger ids are 64-bit; ours are ints. Real ids are small (Android) or at least distinct
// in their low bits.
int finger_of(SDL_FingerID id) { return static_cast<int>(static_cast<uint64_t>(id) & 0x7fffffffu); }

const Touch* held_touch(const InputState& input) {
  for (const auto& t : input.touches())
    if (t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled) return &t;
  return nullptr;
}

const Touch* held_touch(const InputState& input, int finger) {
  for (const auto& t : input.touches())
    if (t.finger_id == finger && t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled) return &t;
  return nullptr;
}

}  // namespace

Vec2 sdl_window_to_screen(float window_x, float window_y, const SdlScreen& screen) {
  return {window_x * screen.window_to_drawable.x, screen.drawable_size.y - window_y * screen.window_to_drawable.y};
}

Vec2 sdl_finger_to_screen(float fraction_x, float fraction_y, const SdlScreen& screen) {
  return {fraction_x * screen.drawable_size.x, (1.0f - fraction_y) * screen.drawable_size.y};
}

bool apply_sdl_event(const SDL_Event& e, InputState& input, const SdlScreen& screen) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      const Vec2 at = sdl_window_to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), screen);
      if (!finite(at)) return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input.press(at, 0);
      } else {
        input.move(at, 0);
        input.release(0);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      const Vec2 at = sdl_window_to_screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), screen);
      if (!finite(at)) return false;
      input.move(at, 0);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      const Vec2 at = sdl_finger_to_screen(e.tfinger.x, e.tfinger.y, screen);
      if (!finite(at)) return false;
      const int finger = finger_of(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (held_touch(input)) return false;  // a second finger: the first one aims
        input.press(at, finger);
        return true;
      }
      if (!held_touch(input, finger)) return false;
      input.move(at, finger);
      if (e.type == SDL_FINGERUP) input.release(finger);
      return true;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat != 0) return false;
      const SDL_Keycode key = e.key.keysym.sym;
      if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) return false;
      input.press_back();
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      [[fallthrough]];
    case SDL_APP_WILLENTERBACKGROUND: {
      if (!input.pointer_held()) return false;
      const Touch* t = held_touch(input);
      input.release(t ? t->finger_id : 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace qv
