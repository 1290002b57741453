// Playing: the window on the first scene of the build list, with the player's own store.
#include <cstdio>

#include <chrono>
#include <ctime>

#include "app/AppOptions.h"
#include "app/PresentationCommands.h"
#include "app/ReplayWindow.h"
#include "game/GameSession.h"
#include "game/LevelRecorder.h"
#include "solver/SolutionReplay.h"
#include "menus/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/LogFile.h"
#include "platform/render/ArtCache.h"
#include "platform/render/GameWindow.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StorePath.h"

namespace qv::app {

namespace {

std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

int run_play(const AppOptions& options) {
  game::SessionOptions so;
  place_data(options, so);
  // A player's terminal stays quiet but for real errors; the whole log goes to a file.
  so.echo_log = options.verbose && !options.quiet;
  so.echo_errors = !options.quiet;
  so.store_file = default_store_path(options.store_path);
  so.for_player = true;
  so.open_sound = open_sound_device_later;
  ReplayWindowSetup replays;
  replays.content_dir = so.content_dir;
  replays.generated_dir = so.fallback_dirs.empty() ? std::filesystem::path{} : so.fallback_dirs.front();
  replays.solution = [dir = replays.content_dir](const std::string& scene, int w, int h) { return solver::solution_recording(dir, scene, w, h); };
  LogFile log_file;
  if (const std::string problem = log_file.open(default_log_path()); !problem.empty() && !options.quiet)
    std::fprintf(stderr, "quivorn: %s; this session keeps no log\n", problem.c_str());
  try {
    game::GameSession session(std::move(so));
    // Lines from the session's set-up first, then every line as it is written.
    for (const LogLine& line : session.log().lines()) log_file.write(line.time, line.text);
    session.log().set_sink([&log_file](const LogLine& line) { log_file.write(line.time, line.text); });
    Runtime& rt = session.runtime();
    const auto& scenes = session.content().build_list().scenes;
    if (scenes.empty()) {
      std::fprintf(stderr, "quivorn: content/build.json lists no scene to start with\n");
      return 2;
    }
    // Every level played is recorded, from before its first frame: added before the first scene.
    game::LevelRecorder::Setup recording;
    recording.dir = default_replay_dir();
    recording.content_dir = replays.content_dir;
    recording.registry = &session.registry();
    recording.version = QV_VERSION;
    recording.now = utc_now;
    auto recorder_owned = std::make_unique<game::LevelRecorder>(std::move(recording));
    game::LevelRecorder& recorder = *recorder_owned;
    rt.add_system(std::move(recorder_owned));
    rt.load_scene_now(scenes.front());
    WindowOptions window;
    if (const auto dir = ArtCache::default_dir()) window.art_cache_dir = *dir;
    window.on_focus = [&rt, &recorder](bool focused) {
      if (auto* audio = rt.system<AudioSystem>()) audio->set_paused(!focused, rt.unscaled_time());
      recorder.focus_changed(focused);
    };
    // The win, lose and pause windows' buttons ask for a replay; it plays over the held game.
    window.take_guest = [&recorder, &replays](Runtime& r, SDL_Renderer* renderer) -> std::unique_ptr<WindowGuest> {
      auto ask = recorder.take_ask();
      return ask ? guest_for_ask(*ask, r, recorder, replays, renderer) : nullptr;
    };
    window.quit_requested = [](const Runtime& r) { return r.quit_requested(); };
    // The settings' fullscreen switch: the window opens as it says and writes it back when the
    // player changes it with F11 too.
    PreferenceStore& prefs = session.prefs();
    if (prefs.has_key(game::kFullscreenKey)) window.start_fullscreen = game::setting_on(rt, game::kFullscreenKey);
    window.on_fullscreen = [&prefs](bool on) { prefs.set_text(game::kFullscreenKey, on ? "ON" : "OFF"); };
    const int code = run_window(rt, window);
    recorder.finish(rt);  // a level left by closing the window is kept too
    return code;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn: %s\n", e.what());
    return 2;
  }
}

}  // namespace qv::app
