#pragma once
// The game in a desktop window: SDL2, resizable, HiDPI-aware, F11 or Alt+Enter for fullscreen,
// vsync plus a frame cap, the game paused (time scale 0) while the window has no focus, and the
// window's size remembered between runs (WindowMemory). Each pass of the loop gathers the
// window's events, hands the pointer and key events to the input backend during the frame's
// input phase, and calls Runtime::run_frame with the measured frame time: the same frame order
// as the headless runner. The runtime's RenderSystem draws into the window's renderer.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class Runtime;

// What the input backend needs to turn window pixels into the game's screen pixels.
struct WindowMetrics {
  int window_width = 0, window_height = 0;      // SDL's window coordinates
  int drawable_width = 0, drawable_height = 0;  // pixels drawn (larger on HiDPI screens)
  float scale_x() const { return window_width > 0 ? static_cast<float>(drawable_width) / static_cast<float>(window_width) : 1.0f; }
  float scale_y() const { return window_height > 0 ? static_cast<float>(drawable_height) / static_cast<float>(window_height) : 1.0f; }
};

// Another runtime the window shows for a while in place of the game's (a replay). The game's
// runtime runs no frame meanwhile, so it comes back exactly as it was left.
class WindowGuest {
 public:
  virtual ~WindowGuest() = default;
  // Every event the game's input backend would have had.
  virtual void event(const SDL_Event& event, const WindowMetrics& metrics) = 0;
  // One pass of the loop, `dt` seconds after the last: run and draw into `renderer` (cleared and
  // shown by the window). False when the guest is done; the game's runtime runs again next pass.
  virtual bool frame(double dt, SDL_Renderer* renderer, const WindowMetrics& metrics) = 0;
};

struct WindowOptions {
  std::string title = "Quivorn";
  // Where the size is remembered; empty: WindowMemory::default_file(). "-" remembers nothing.
  std::filesystem::path settings_file;
  bool vsync = true;
  int max_fps = 120;          // the cap on top of vsync (a display without vsync, or a fast one)
  uint64_t max_frames = 0;    // stop after this many frames; 0 runs until the window is closed
  // The input backend: called in the frame's input phase, in order, for every event but closing
  // the window and the fullscreen keys (window events included, after the window acted on them).
  // Empty: the SDL input backend (apply_sdl_event) with the window's HiDPI scale.
  std::function<void(Runtime&, const SDL_Event&, const WindowMetrics&)> forward_event;
  // Told when the window loses (false) or regains (true) focus, after the time scale changed;
  // e.g. to pause the sound.
  std::function<void(bool focused)> on_focus;
  // Told when the window enters (true) or leaves fullscreen, by the player's key or at the
  // game's request (DisplayMode); e.g. to remember the choice.
  std::function<void(bool fullscreen)> on_fullscreen;
  // Starts in fullscreen, or in a window, whatever the window remembered; none keeps that.
  std::optional<bool> start_fullscreen;
  // Asked after every frame: true ends the loop as closing the window does (the game's own
  // "quit" after its exit confirmation).
  std::function<bool(const Runtime&)> quit_requested;
  // Where rasterised art is kept between runs, so the next start draws its first frame at once
  // (see ArtCache); empty keeps none.
  std::filesystem::path art_cache_dir;
  // Asked after every frame of the game's runtime: a guest to show from the next pass on, or
  // null. The renderer is the window's.
  std::function<std::unique_ptr<WindowGuest>(Runtime&, SDL_Renderer*)> take_guest;
  // Tests run the window on SDL's dummy driver; players never should.
  bool allow_offscreen_driver = false;
};

// Runs until the window is closed. Returns 0, or 3 when no display can be opened (after printing
// one line that says so and how to play headless instead).
int run_window(Runtime& rt, const WindowOptions& options);

}  // namespace qv
