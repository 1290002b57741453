#pragma once
// Turns SDL's input events into the game's input state: the left mouse button and the first
// finger on the screen are the primary pointer; Escape and the Android back key are the back key;
// the keys of Controls.h; and every game controller's buttons, sticks and triggers (SdlPads
// opens the pads as they are plugged in and closes them as they go).
//
// SDL measures the mouse in window points, y down, and fingers as fractions of the window; the
// game measures the screen in drawable pixels from the bottom-left, y up. On a HiDPI display the
// drawable is larger than the window by `window_to_drawable`.
//
// Call apply_sdl_event from the input phase of a frame (an EngineSystem's poll_input), after the
// runtime has cleared the state for the frame: a press applied earlier would be forgotten before
// the game saw it. A window loop that pumps events between frames keeps them until then.

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

#include "platform/core/InputState.h"

namespace qv {

struct SdlScreen {
  Vec2 drawable_size{1920.0f, 1080.0f};  // pixels
  Vec2 window_to_drawable{1.0f, 1.0f};   // drawable pixels per window point, per axis
};

// The event's place in screen pixels (bottom-left origin, y up).
Vec2 sdl_window_to_screen(float window_x, float window_y, const SdlScreen& screen);
Vec2 sdl_finger_to_screen(float fraction_x, float fraction_y, const SdlScreen& screen);

// Applies one event; returns true when it was an input event the game uses. Mouse events that SDL
// makes up from touches and touches it makes up from the mouse are ignored, so one hand is never
// seen twice. Fingers after the first are ignored while it is down. A window losing the focus
// releases a held pointer, so no press is left hanging.
bool apply_sdl_event(const SDL_Event& event, InputState& input, const SdlScreen& screen);

// The connected game controllers. Needs SDL's game controller subsystem (it starts it, and
// stops it when done); hot-plug events open and close pads, and the count goes to the input
// state. A pad unplugged while a button is held lets go of everything.
class SdlPads {
 public:
  SdlPads();
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  // True when the event was a pad being plugged in or out.
  bool handle(const SDL_Event& event, InputState& input);
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  bool started_ = false;
  std::vector<SDL_GameController*> pads_;
};

}  // namespace qv
