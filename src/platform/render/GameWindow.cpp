/*
 * Opens an SDL window for a runtime and drives it until something ends the loop. Each pass polls
 * events, applies fullscreen requests, measures the window, then runs either the game's frame or a
 * guest's and presents it. Events for the game wait in WindowEventFeed, a system inside the
 * runtime, until run_frame reaches its input phase; a guest gets its events at once. The placement
 * is loaded before the window opens, updated as the player resizes or switches, and saved after
 * the loop. Teardown detaches the guest, the feed and the RenderSystem before the renderer is
 * destroyed.
 */
#include "platform/render/GameWindow.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/SdlInput.h"
#include "platform/render/ArtCache.h"
#include "platform/render/DisplayMode.h"
#include "platform/render/FocusPause.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowMemory.h"

namespace qv {

namespace {

// Milliseconds since this process was started (by the kernel's clock, in its ticks of usually
// 10 ms; the program that handed over to us counts too, as it was the same process), or -1.
long process_age_ms() {
  // The start time counts ticks since boot, so it is set against CLOCK_BOOTTIME. With 100 ticks a
  // second, a start field of 12345 is 123.45 s; at 125.00 s since boot the age is 1550 ms.
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');  // the name may hold spaces and parentheses
  if (close == std::string::npos) return -1;
  // Skips the parenthesis and the space after it, so the first word read is field 3 and the loop
  // leaves field 22 in `field`.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Field 22 of the line is the start time; the name was field 2.
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field)) return -1;
  const long ticks = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double started = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
  const double age = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
  return age >= 0 ? static_cast<long>(age * 1000.0 + 0.5) : -1;
}

// Hands the window's events to the input backend in the input phase, where InputState expects
// them (it was just cleared for the frame).
class WindowEventFeed final : public EngineSystem {
 public:
  void poll_input(Runtime& rt) override {
    if (forward_)
      for (const SDL_Event& e : queue_) forward_(rt, e, metrics_);
    // Cleared even without a forward_, so events never pile up or reach a second frame.
    queue_.clear();
  }
  std::vector<SDL_Event> queue_;
  WindowMetrics metrics_;
  std::function<void(Runtime&, const SDL_Event&, const WindowMetrics&)> forward_;
};

void say_no_display(const std::string& why) {
  std::fprintf(stderr,
               "quivorn: no display could be opened (%s); play headless instead: ./quivorn sim --scene NAME, or "
               "./quivorn screenshot --scene NAME --out FILE.png\n",
               why.c_str());
}

WindowMetrics measure(SDL_Window* w, SDL_Renderer* r) {
  WindowMetrics m;
  SDL_GetWindowSize(w, &m.window_width, &m.window_height);
  if (SDL_GetRendererOutputSize(r, &m.drawable_width, &m.drawable_height) != 0) {
    m.drawable_width = m.window_width;
    m.drawable_height = m.window_height;
  }
  return m;
}

bool is_fullscreen_key(const SDL_KeyboardEvent& k) {
  // A held key repeats; counting repeats would flip the mode back and forth.
  if (k.repeat) return false;
  if (k.keysym.sym == SDLK_F11) return true;
  return (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT);
}

}  // namespace

// Each failure before the loop undoes what was opened so far and returns 3. Once the renderer
// exists nothing returns early, so the teardown at the end covers every way out of the loop.
int run_window(Runtime& rt, const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    say_no_display(SDL_GetError());
    return 3;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL's dummy and offscreen drivers initialise without a screen, so the success above does not
  // prove that a player can see anything.
  if (!options.allow_offscreen_driver && driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    say_no_display(std::string("the video driver \"") + driver + "\" has no screen");
    return 3;
  }

  std::filesystem::path memory_file = options.settings_file;
  if (memory_file.empty())
    if (auto f = WindowMemory::default_file()) memory_file = *f;
  // Remembering is off for "-" and also when no default file could be found.
  const bool remember = !memory_file.empty() && memory_file != "-";
  WindowPlacement place;
  if (remember) {
    std::string message;
    place = WindowMemory::load(memory_file, message);
    if (!message.empty()) rt.log().write("Window: " + message);
  }
  SDL_Rect usable;
  // A size kept from a larger screen is cut to this one: 2560 wide on 1920 usable opens at 1920.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    place.width = std::min(place.width, usable.w);
    place.height = std::min(place.height, usable.h);
  }

  if (options.start_fullscreen) place.fullscreen = *options.start_fullscreen;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, place.width, place.height, flags);
  if (!window) {
    say_no_display(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 3;
  }
  SDL_SetWindowMinimumSize(window, WindowPlacement::kMinSide, WindowPlacement::kMinSide * 9 / 16);
  // Set before the renderer and its textures exist, as SDL reads this hint when a texture is
  // created.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // When the drawing is SDL's software renderer (no GPU, or asked for), its frames go straight
  // to the window; SDL would otherwise start OpenGL only to copy them there, which costs the
  // first frame a fifth of a second on a machine that renders OpenGL in software too.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  if (!renderer) {
    rt.log().write(std::string("Window: no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    say_no_display(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 3;
  }

  RenderSystem* render = &add_drawing(rt);
  if (!options.art_cache_dir.empty()) render->set_art_cache(std::make_shared<ArtCache>(options.art_cache_dir));
  render->set_target(renderer);
  // The feed stays in the runtime after this function returns, so a second call finds and reuses
  // it. The runtime owns it; `feed` only borrows.
  WindowEventFeed* feed = rt.system<WindowEventFeed>();
  if (!feed) {
    auto f = std::make_unique<WindowEventFeed>();
    feed = f.get();
    rt.add_system(std::move(f));
  }
  feed->forward_ = options.forward_event;
  if (!feed->forward_)
    feed->forward_ = [](Runtime& r, const SDL_Event& ev, const WindowMetrics& m) {
      SdlScreen screen;
      screen.drawable_size = {static_cast<float>(m.drawable_width), static_cast<float>(m.drawable_height)};
      screen.window_to_drawable = {m.scale_x(), m.scale_y()};
      apply_sdl_event(ev, r.input(), screen);
    };

  DisplayMode* display = rt.system<DisplayMode>();
  if (display) {
    display->take_request();  // the window opened as the player last left it, or as asked above
    display->set_fullscreen(place.fullscreen);
  }
  auto set_fullscreen = [&](bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      rt.log().write(std::string("Window: cannot ") + (on ? "fill the screen" : "leave fullscreen") + " (" + SDL_GetError() + ")");
      // A failed switch reads the real state back, so the placement, DisplayMode and the callback
      // all hear what the window is, not what was wanted.
      on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }
    place.fullscreen = on;
    if (display) display->set_fullscreen(on);
    if (options.on_fullscreen) options.on_fullscreen(on);
  };

  bool running = true;
  FocusPause pause;
  SdlPads pads;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  uint64_t frames = 0;
  const double min_frame = options.max_fps > 0 ? 1.0 / options.max_fps : 0.0;

  std::unique_ptr<WindowGuest> guest;
  while (running) {
    const Uint64 frame_start = SDL_GetPerformanceCounter();
    SDL_Event e;
    // A guest takes what the game's input backend would have; the game's runtime, held, gets none.
    auto to_game = [&](const SDL_Event& ev) {
      if (guest) guest->event(ev, feed->metrics_);
      else feed->queue_.push_back(ev);
    };
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
          // Goes to pads straight away, guest or not, and never into the feed's queue.
          pads.handle(e, rt.input());
          if (guest) guest->event(e, feed->metrics_);
          break;
        case SDL_KEYDOWN:
          if (is_fullscreen_key(e.key)) {
            set_fullscreen((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
          } else {
            to_game(e);
          }
          break;
        case SDL_WINDOWEVENT:
          // Time stops while the player is elsewhere; frame steps still run, so the game keeps
          // drawing.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // focus_lost is true just for the first loss in a row, so the callback is not told
            // twice.
            if (pause.focus_lost(rt) && options.on_focus) options.on_focus(false);
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            if (pause.focus_gained(rt) && options.on_focus) options.on_focus(true);
          } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
            // Sizes are noted only outside fullscreen, so the one saved stays that of the window
            // and not of the desktop.
            place.width = std::clamp(e.window.data1, WindowPlacement::kMinSide, WindowPlacement::kMaxSide);
            place.height = std::clamp(e.window.data2, WindowPlacement::kMinSide, WindowPlacement::kMaxSide);
          }
          to_game(e);  // the input backend lets go of a held pointer on focus loss
          break;
        default: to_game(e); break;
      }
    }
    if (display)
      if (auto want = display->take_request(); want && *want != place.fullscreen) set_fullscreen(*want);
    // Measured after events and mode switches, so the frame below and the events queued for it use
    // this pass's size.
    feed->metrics_ = measure(window, renderer);
    rt.set_screen_size({static_cast<float>(feed->metrics_.drawable_width), static_cast<float>(feed->metrics_.drawable_height)});

    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / freq;
    // Moves on during guest passes too, so the game's first frame afterwards gets one pass of
    // time, not the guest's whole stay.
    last = now;
    if (guest) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      // When the guest is done, this pass still presents what it drew. The logical size goes back
      // to 0 x 0 (off) in case the guest set one, or the game would be drawn scaled.
      if (!guest->frame(dt, renderer, feed->metrics_)) {
        guest.reset();
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        // What the player held when the guest came is long let go of.
        rt.input().release_controls();
        if (rt.input().pointer_held()) rt.input().release();
      }
    } else {
      rt.run_frame(dt);
      // Asked after the game's frame, which is still the one presented below; the guest first
      // draws in the next pass.
      if (options.take_guest) guest = options.take_guest(rt, renderer);
    }
    SDL_RenderPresent(renderer);
    if (frames == 0)
      if (const long age = process_age_ms(); age >= 0)
        rt.log().write("Window: first frame on screen " + std::to_string(age) + " ms after launch");

    ++frames;
    if (options.max_frames && frames >= options.max_frames) running = false;
    if (options.quit_requested && options.quit_requested(rt)) running = false;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start) / freq;
    // With a cap of 120 a pass lasts 8.33 ms, so 5 ms spent leaves 3.33, cut to a 3 ms sleep. A
    // wait for vsync inside the present counts as spent, so at 60 Hz no sleep is added.
    if (spent < min_frame) SDL_Delay(static_cast<Uint32>((min_frame - spent) * 1000.0));
  }

  // The guest goes while the renderer it was handed still exists. Ending the pause then restores
  // the time scale if the window closed without focus.
  guest.reset();
  pause.focus_gained(rt);
  if (remember) {
    std::string message;
    if (!WindowMemory::save(memory_file, place, message)) rt.log().write("Window: the size is not remembered: " + message);
  }
  // The feed outlives this call: emptying it keeps a later run from calling the caller's function
  // or replaying old events.
  feed->forward_ = nullptr;
  feed->queue_.clear();
  if (render) render->set_target(nullptr);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

}  // namespace qv
