#include "platform/input/SdlInput.h"

#include <SDL.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <algorithm>
#include <cmath>
#include <optional>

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

std::optional<Key> key_of(SDL_Keycode k) {
  switch (k) {
    case SDLK_SPACE: return Key::space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::enter;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_TAB: return Key::tab;
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::shift;
    case SDLK_p: return Key::p;
    default: return std::nullopt;
  }
}

std::optional<PadButton> pad_button_of(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::leftstick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::rightstick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::leftshoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::rightshoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpup;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpdown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpleft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpright;
    default: return std::nullopt;
  }
}

std::optional<PadAxis> pad_axis_of(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::leftx;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::lefty;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::rightx;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::righty;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::lefttrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::righttrigger;
    default: return std::nullopt;
  }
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
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat != 0) return false;  // a held key stays held; the game times its own repeats
      const SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_AC_BACK) {
        if (e.type == SDL_KEYDOWN) input.press_back();
        return true;
      }
      const auto k = key_of(key);
      if (!k) return false;
      input.key(*k, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto b = pad_button_of(e.cbutton.button);
      if (!b) return false;
      input.pad_button(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto a = pad_axis_of(e.caxis.axis);
      if (!a) return false;
      input.pad_axis(*a, static_cast<float>(e.caxis.value) / 32767.0f);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      [[fallthrough]];
    case SDL_APP_WILLENTERBACKGROUND: {
      input.release_controls();
      if (!input.pointer_held()) return false;
      const Touch* t = held_touch(input);
      input.release(t ? t->finger_id : 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace qv

namespace qv {

SdlPads::SdlPads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlPads::~SdlPads() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::handle(const SDL_Event& e, InputState& input) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // Sent for the pads present at start too. The same pad may be announced twice.
    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
      if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
      else SDL_GameControllerClose(pad);  // opening again only added a reference
    }
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
    auto it = std::find(pads_.begin(), pads_.end(), pad);
    if (!pad || it == pads_.end()) return true;
    SDL_GameControllerClose(pad);
    pads_.erase(it);
    input.release_controls();
  } else {
    return false;
  }
  input.set_pads_connected(count());
  return true;
}

}  // namespace qv
