// Playing: the window on the first scene of the build list, with the player's own store.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/PresentationCommands.h"
#include "game/GameSession.h"
#include "menus/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/LogFile.h"
#include "platform/render/ArtCache.h"
#include "platform/render/GameWindow.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StorePath.h"

namespace qv::app {

int run_play(const AppOptions& options) {
  game::SessionOptions so;
  place_data(options, so);
  // A player's terminal stays quiet but for real errors; the whole log goes to a file.
  so.echo_log = options.verbose && !options.quiet;
  so.echo_errors = !options.quiet;
  so.store_file = default_store_path(options.store_path);
  so.for_player = true;
  so.open_sound = open_sound_device_later;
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
    rt.load_scene_now(scenes.front());
    WindowOptions window;
    if (const auto dir = ArtCache::default_dir()) window.art_cache_dir = *dir;
    window.on_focus = [&rt](bool focused) {
      if (auto* audio = rt.system<AudioSystem>()) audio->set_paused(!focused, rt.unscaled_time());
    };
    window.quit_requested = [](const Runtime& r) { return r.quit_requested(); };
    // The settings' fullscreen switch: the window opens as it says and writes it back when the
    // player changes it with F11 too.
    PreferenceStore& prefs = session.prefs();
    if (prefs.has_key(game::kFullscreenKey)) window.start_fullscreen = game::setting_on(rt, game::kFullscreenKey);
    window.on_fullscreen = [&prefs](bool on) { prefs.set_text(game::kFullscreenKey, on ? "ON" : "OFF"); };
    return run_window(rt, window);
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn: %s\n", e.what());
    return 2;
  }
}

}  // namespace qv::app
