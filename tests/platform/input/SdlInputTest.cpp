// SDL events as the game's input sees them: which ones count, and where on the screen they land.

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include "platform/input/SdlInput.h"

namespace qv {
namespace {

// The last argument is the mouse id, where SDL puts SDL_TOUCH_MOUSEID if it made the event up from
// a touch.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y pointing down, and not as
// pixels. The default device only has to differ from SDL_MOUSE_TOUCHID.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = device;
  return e;
}

// SDL sets repeat to nonzero on the key-down events it sends while a key stays held.
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// Mouse points are scaled to drawable pixels and then flipped: (100, 50) at scale 2 is (200, 100),
// and 1200 - 100 gives 1100. Finger fractions are multiplied by the drawable size, with no further
// scale: 0.25 * 1600 is 400, and 1200 - 0.75 * 1200 is 300.
TEST(SdlInput, PlacesPointsOnTheScreenFromTheBottomLeftInDrawablePixels) {
  struct Case {
    const char* name;
    SdlScreen screen;
    SDL_Event event;
    Vec2 expected;
  };
  const SdlScreen plain{{800, 600}, {1, 1}};
  // The drawable size comes first, then the drawable pixels per window unit, so this is the same
  // 800 by 600 window with twice the pixels each way.
  const SdlScreen hidpi{{1600, 1200}, {2, 2}};
  const Case cases[] = {
      {"mouse, top-left", plain, mouse_button(SDL_MOUSEBUTTONDOWN, 0, 0), {0, 600}},
      {"mouse", plain, mouse_button(SDL_MOUSEBUTTONDOWN, 100, 50), {100, 550}},
      {"mouse on a HiDPI window", hidpi, mouse_button(SDL_MOUSEBUTTONDOWN, 100, 50), {200, 1100}},
      {"finger", plain, finger(SDL_FINGERDOWN, 0.25f, 0.75f, 3), {200, 150}},
      {"finger on a HiDPI window", hidpi, finger(SDL_FINGERDOWN, 0.25f, 0.75f, 3), {400, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputState input;
    ASSERT_TRUE(apply_sdl_event(c.event, input, c.screen));
    EXPECT_TRUE(input.pointer_went_down());
    EXPECT_TRUE(input.pointer_held());
    EXPECT_EQ(input.pointer_position(), c.expected);
    // A mouse press is listed as a touch too, so code that reads touches also works with a mouse.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::began);
  }
}

TEST(SdlInput, MouseClickDragAndRelease) {
  const SdlScreen screen{{800, 600}, {1, 1}};
  InputState input;
  EXPECT_TRUE(apply_sdl_event(mouse_motion(10, 10), input, screen));
  EXPECT_EQ(input.pointer_position(), Vec2(10, 590)) << "the pointer is followed when not pressed too";
  EXPECT_FALSE(input.pointer_held());
  apply_sdl_event(mouse_button(SDL_MOUSEBUTTONDOWN, 20, 20), input, screen);
  // Gives the drag a frame of its own, so that the touch reads as moved and no longer as began.
  input.begin_frame();
  apply_sdl_event(mouse_motion(30, 40), input, screen);
  EXPECT_EQ(input.pointer_position(), Vec2(30, 560));
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::moved);
  input.begin_frame();
  apply_sdl_event(mouse_button(SDL_MOUSEBUTTONUP, 35, 45), input, screen);
  EXPECT_TRUE(input.pointer_went_up());
  EXPECT_FALSE(input.pointer_held());
  // The release carries its own position, which replaces that of the last motion: 600 - 45 is 555,
  // not the drag's 560.
  EXPECT_EQ(input.pointer_position(), Vec2(35, 555)) << "released where the button came up";
}

// The finger that goes down first owns the pointer, known by its id. Events of another finger
// return false and change nothing until the owner has lifted.
TEST(SdlInput, FirstFingerIsThePointerAndOthersWaitTheirTurn) {
  const SdlScreen screen{{1000, 1000}, {1, 1}};
  InputState input;
  apply_sdl_event(finger(SDL_FINGERDOWN, 0.1f, 0.1f, 41), input, screen);
  EXPECT_FALSE(apply_sdl_event(finger(SDL_FINGERDOWN, 0.9f, 0.9f, 42), input, screen)) << "a second finger";
  EXPECT_FALSE(apply_sdl_event(finger(SDL_FINGERMOTION, 0.8f, 0.8f, 42), input, screen));
  EXPECT_EQ(input.pointer_position(), Vec2(100, 900));
  input.begin_frame();
  apply_sdl_event(finger(SDL_FINGERMOTION, 0.2f, 0.3f, 41), input, screen);
  EXPECT_EQ(input.pointer_position(), Vec2(200, 700));
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].finger_id, 41);
  input.begin_frame();
  apply_sdl_event(finger(SDL_FINGERUP, 0.2f, 0.3f, 41), input, screen);
  EXPECT_TRUE(input.pointer_went_up());
  // The ended touch stays listed for the frame of its release, so a reader polling once a frame
  // can still see it.
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::ended);
  input.begin_frame();
  EXPECT_TRUE(apply_sdl_event(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 42), input, screen)) << "free again once the first is up";
}

// SDL can report one touch as both a finger and a mouse event, and one click as both too. Taking
// the made-up twin as well would count a single press twice, so it must return false and leave the
// input as it was.
TEST(SdlInput, IgnoresWhatTheGameDoesNotUse) {
  const SdlScreen screen{{800, 600}, {1, 1}};
  struct Case {
    const char* name;
    SDL_Event event;
  };
  const Case cases[] = {
      {"right button", mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)},
      {"mouse made up from a touch", mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {"motion made up from a touch", mouse_motion(5, 5, SDL_TOUCH_MOUSEID)},
      {"touch made up from the mouse", finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID)},
      {"a finger lifted that never went down", finger(SDL_FINGERUP, 0.5f, 0.5f, 9)},
      {"another key", key(SDLK_a)},
      {"Escape held down (repeat)", key(SDLK_ESCAPE, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputState input;
    EXPECT_FALSE(apply_sdl_event(c.event, input, screen));
    EXPECT_FALSE(input.pointer_went_down());
    EXPECT_FALSE(input.back_pressed());
    EXPECT_TRUE(input.touches().empty());
  }
}

TEST(SdlInput, EscapeAndTheAndroidBackKeyAreTheBackKey) {
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    InputState input;
    // A key has no position, so an empty screen is enough here.
    EXPECT_TRUE(apply_sdl_event(key(k), input, {}));
    EXPECT_TRUE(input.back_pressed());
  }
}

// The button or finger may come up while the window is away, with no event to tell of it; without
// a release here the pointer would stay held.
TEST(SdlInput, LosingTheWindowReleasesAHeldPointer) {
  const SdlScreen screen{{800, 600}, {1, 1}};
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  // Losing focus is a kind of window event, so both fields are needed; going to the background is
  // an event type of its own.
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  for (const SDL_Event& away : {lost, background}) {
    InputState input;
    apply_sdl_event(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 5), input, screen);
    input.begin_frame();
    EXPECT_TRUE(apply_sdl_event(away, input, screen));
    EXPECT_FALSE(input.pointer_held());
    EXPECT_TRUE(input.pointer_went_up());
    EXPECT_FALSE(apply_sdl_event(away, input, screen)) << "nothing more to release";
  }
}

}  // namespace
}  // namespace qv
