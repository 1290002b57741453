// Replays in a real window loop (SDL's dummy video driver): a level won through SDL's own mouse
// events at the window's own frame times is recorded and replays without a window to the same
// end; the win window's Replay and the pause window's Show solution play over the held level and
// give the player's store back as it was, sounding on the game's backend while the level's own
// sound waits.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "game/GameSession.h"
#include "game/LevelRecorder.h"
#include "game/ReplayRun.h"
#include "app/ReplayWindow.h"
#include "level/GameManager.h"
#include "platform/core/Camera.h"
#include "platform/render/GameWindow.h"
#include "platform/render/UiInputSystem.h"
#include "platform/store/PreferenceStore.h"
#include "solver/SolutionFile.h"
#include "solver/SolutionReplay.h"
#include "support/RecordingSound.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(QV_SOURCE_DIR) / "content";

// The player's game in a window, as `quivorn` plays it but with a store in memory and its sound
// written down instead of heard.
struct WindowedGame {
  WindowedGame() {
    // The offscreen drivers and no display, whatever desktop the run happens to have: through a
    // display the message bus finds a session of its own and keeps an allocation past the end of
    // the process, which the leak check reports; the offscreen window needs none of it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SessionOptions so;
    so.content_dir = kContent;
    so.echo_log = false;
    so.open_sound = [this](DebugLog&) { return std::make_unique<test::RecordingSound>(sound); };
    session = std::make_unique<GameSession>(std::move(so));
    // A player who has no interstitials after a level: nothing lies over the win window.
    session->prefs().set_text("showadds", "yes");
    LevelRecorder::Setup s;
    s.dir = shelf.dir();
    s.content_dir = kContent;
    s.registry = &session->registry();
    s.version = QV_VERSION;
    s.now = [] { return std::string("2026-12-25T03:04:05Z"); };
    auto r = std::make_unique<LevelRecorder>(std::move(s));
    recorder = r.get();
    rt().add_system(std::move(r));
    replays.content_dir = kContent;
    replays.generated_dir = QV_GENERATED_DIR;
    replays.solution = [](const std::string& scene, int w, int h) { return solver::solution_recording(kContent, scene, w, h); };
    shelf.write("window.json", R"({"width": 1024, "height": 768})");
  }
  Runtime& rt() { return session->runtime(); }

  // Runs the window; `script` is told after every pass (with the pass's number) and returns
  // false to close it.
  void run(const std::function<bool(int)>& script) {
    WindowOptions o;
    o.settings_file = shelf.dir() / "window.json";
    o.allow_offscreen_driver = true;
    o.vsync = false;
    o.max_fps = 60;
    o.max_frames = 20000;
    o.on_focus = [this](bool focused) { recorder->focus_changed(focused); };
    o.take_guest = [this](Runtime& r, SDL_Renderer* renderer) -> std::unique_ptr<WindowGuest> {
      auto ask = recorder->take_ask();
      return ask ? app::guest_for_ask(*ask, r, *recorder, replays, renderer) : nullptr;
    };
    int pass = 0;
    o.quit_requested = [&](const Runtime&) {
      release_pending();
      return !script(pass++);
    };
    ASSERT_EQ(run_window(rt(), o), 0);
  }

  std::string replay_lines() const {
    std::string out;
    for (const LogLine& l : session->log().lines())
      if (l.text.find("Replay") != std::string::npos || l.text.find("replay") != std::string::npos) out += l.text + "\n";
    return out;
  }
  bool logged(const std::string& piece) const {
    for (const LogLine& l : session->log().lines())
      if (l.text.find(piece) != std::string::npos) return true;
    return false;
  }

  // SDL's own events, as a player's hand makes them (window points, y down).
  static void push_mouse(Uint32 type, Vec2 screen, Vec2 size) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(screen.x)), y = static_cast<int>(std::lround(size.y - screen.y));
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
  }
  static void push_key(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = key;
      SDL_PushEvent(&e);
    }
  }
  // A click on the button at `path`, in the middle of where the UI laid it out: pressed now,
  // let go on the next pass (release_pending), as a hand does.
  bool click(const std::string& path) {
    const auto* ui = rt().system<UiInputSystem>();
    for (const UiItem& it : ui->layout(rt()))
      if (it.button && it.object->path() == path) {
        const Vec2 at{(it.rect.x0 + it.rect.x1) / 2, (it.rect.y0 + it.rect.y1) / 2};
        push_mouse(SDL_MOUSEMOTION, at, rt().screen_size());
        push_mouse(SDL_MOUSEBUTTONDOWN, at, rt().screen_size());
        pending_up_ = at;
        return true;
      }
    return false;
  }
  void release_pending() {
    if (!pending_up_) return;
    push_mouse(SDL_MOUSEBUTTONUP, *pending_up_, rt().screen_size());
    pending_up_.reset();
  }
  std::optional<Vec2> pending_up_;

  test::TempContent shelf;
  test::SoundCalls sound;
  std::unique_ptr<GameSession> session;
  LevelRecorder* recorder = nullptr;
  app::ReplayWindowSetup replays;
};

bool shown(const ObjectRef& o) { return o && o->active_in_hierarchy(); }

TEST(ReplayWindow, AWinInTheWindowReplaysToTheSameEndAndTheReplayButtonLeavesTheStoreAsItWas) {
  WindowedGame game;
  game.rt().load_scene_now("Level4");
  const double start = game.rt().unscaled_time();
  // The level's reference shot for the window's shape, aimed by the mouse.
  nlohmann::json shot;
  bool pressed = false, released = false, asked = false;
  uint64_t held_at = 0;
  nlohmann::json store_before;
  game.run([&](int) {
    Runtime& rt = game.rt();
    const double t = rt.unscaled_time() - start;
    if (shot.is_null()) {
      const auto file = solver::SolutionFile::load(solver::solution_path(kContent, "Level4"));
      const Vec2 size = rt.screen_size();
      shot = file.groups.at(solver::shape_of(static_cast<int>(size.x), static_cast<int>(size.y)).group).events;
    }
    const Camera* cam = Camera::main_camera(rt);
    if (!cam) return true;
    const Vec2 aim = cam->world_to_screen({shot[0]["world"][0].get<float>(), shot[0]["world"][1].get<float>()}, rt.screen_size());
    if (!pressed && t >= shot[0]["t"].get<double>()) {
      WindowedGame::push_mouse(SDL_MOUSEMOTION, aim, rt.screen_size());
      WindowedGame::push_mouse(SDL_MOUSEBUTTONDOWN, aim, rt.screen_size());
      pressed = true;
    } else if (pressed && !released && t >= shot[1]["t"].get<double>()) {
      WindowedGame::push_mouse(SDL_MOUSEBUTTONUP, aim, rt.screen_size());
      released = true;
    } else if (!asked && game.recorder->last_of("Level4")) {
      // Kept a few seconds after the win: now the Replay button, and once the replay shows,
      // its skip to the end.
      store_before = game.session->prefs().to_json();
      EXPECT_TRUE(game.click("Canvas/WinWindow/Replay"));
      asked = true;
    } else if (asked && rt.frame_count() == held_at) {
      WindowedGame::push_key(SDLK_SPACE);  // the replay is up (the game is held): skip to its end
    }
    if (asked) held_at = rt.frame_count();
    return !game.logged("Replay: Replay of Level4") && t < 120;
  });
  const Recording* rec = game.recorder->last_of("Level4");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->outcome.result, PlayResult::won);
  EXPECT_GE(rec->outcome.stars, 1);
  EXPECT_TRUE(game.logged("Replay: Replay of Level4 played to the end: " + rec->outcome.describe() + ", as recorded")) << game.replay_lines();
  // The player's own store, and their level still at its win window.
  EXPECT_EQ(game.session->prefs().to_json(), store_before);
  ASSERT_NE(GameManager::m_instance.get(), nullptr);
  EXPECT_TRUE(shown(GameManager::m_instance->WinWindow));

  // The file the window kept, played headless at its recorded frame times.
  ReplayOptions ro;
  ro.content_dir = kContent;
  ReplayRun again(Recording::load(game.recorder->last_file()), ro, "window recording");
  again.run_to_end();
  EXPECT_EQ(again.mismatch(), "");
  EXPECT_EQ(again.outcome().positions, rec->outcome.positions);
}

// A replay plays with the loss count its attempt began with (whether its pause window offered
// the solution), whatever the game's own is, and gives the game's back when it goes.
TEST(ReplayWindow, AReplayOverTheGameKeepsTheLossCountItWasRecordedWith) {
  WindowedGame game;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  game.rt().load_scene_now("Level4");
  Recording rec = solver::solution_recording(kContent, "Level4", 1024, 768);
  rec.losses = 2;
  rec.loss_level = "Level4";
  GameManager::_no_losstime = 0;
  {
    auto guest = app::replay_guest(rec, game.replays, game.rt(), renderer, "Replay", {}, false, "test");
    EXPECT_EQ(GameManager::_no_losstime, 2);
    EXPECT_EQ(GameManager::_Levelname, "Level4");
  }
  EXPECT_EQ(GameManager::_no_losstime, 0);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(ReplayWindow, ShowSolutionWinsTheLevelOverThePausedGameWithoutTouchingTheStore) {
  WindowedGame game;
  // Lost twice in a row, as the skip offer counts.
  GameManager::_no_losstime = 2;
  GameManager::_Levelname = "Level4";
  game.rt().load_scene_now("Level4");
  nlohmann::json store_before;
  bool paused = false, asked = false;
  uint64_t held_at = 0;
  int shown_for = 0;
  game.run([&](int pass) {
    Runtime& rt = game.rt();
    SceneObject* offer = rt.find_path("ShopOverlay/Window/ShowSolution");
    if (!paused && pass > 5) {
      WindowedGame::push_key(SDLK_p);
      paused = true;
    } else if (paused && !asked && offer && offer->active_in_hierarchy() && ++shown_for > 30) {  // the window has popped in
      store_before = game.session->prefs().to_json();
      EXPECT_TRUE(game.click("ShopOverlay/Window/ShowSolution"));
      asked = true;
    } else if (asked && rt.frame_count() == held_at) {
      WindowedGame::push_key(SDLK_SPACE);
    }
    if (asked) held_at = rt.frame_count();
    return !game.logged("Replay: Solution of Level4") && pass < 5000;
  });
  EXPECT_TRUE(asked) << "the pause window never offered the solution";
  EXPECT_TRUE(game.logged("Replay: Solution of Level4 played to the end: won with 3 stars")) << "the solution did not win on screen\n"
                                                                                             << game.replay_lines();
  EXPECT_TRUE(game.logged(", as recorded"));
  EXPECT_EQ(game.session->prefs().to_json(), store_before);
  // The player's level is still paused behind, with its loss count.
  SceneObject* overlay = game.rt().find_path("ShopOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->active_in_hierarchy());
  EXPECT_EQ(GameManager::_no_losstime, 2);
  ASSERT_NE(GameManager::m_instance.get(), nullptr);
  EXPECT_FALSE(shown(GameManager::m_instance->WinWindow));
  // The solution sounded on the game's backend while the paused level's music was held (the
  // device itself never paused for it); skipped to its end, no shot of it was heard; its voices
  // stopped before the level's music went on.
  const auto& calls = game.sound.calls;
  const auto first_hold = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.what == "hold"; });
  ASSERT_NE(first_hold, calls.end()) << "the game's voices were not held for the replay";
  const auto first_let_go = std::find_if(first_hold, calls.end(), [](const auto& c) { return c.what == "let go"; });
  ASSERT_NE(first_let_go, calls.end()) << "the game's voices were never let go";
  std::vector<std::string> replayed;
  std::vector<uint64_t> voices;
  for (auto it = first_hold; it != first_let_go; ++it) {
    EXPECT_NE(it->what, "pause");
    if (it->what == "start") replayed.push_back(it->clip), voices.push_back(it->voice);
  }
  EXPECT_NE(std::find(replayed.begin(), replayed.end(), "music"), replayed.end()) << "the replay's level played no music";
  EXPECT_EQ(std::find(replayed.begin(), replayed.end(), "blast"), replayed.end()) << "a skipped shot was heard";
  for (uint64_t v : voices)
    EXPECT_TRUE(std::any_of(first_hold, first_let_go, [&](const auto& c) { return c.what == "stop" && c.voice == v; }))
        << "voice " << v << " of the replay sounds on over the game";
}

}  // namespace
}  // namespace qv::game
