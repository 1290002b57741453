// `quivorn replay FILE` and `quivorn replays list`: recordings of play, watched in the window and
// listed from where the game keeps them.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/AppOptions.h"
#include "app/DataDirs.h"
#include "app/PresentationCommands.h"
#include "game/ContentFingerprint.h"
#include "game/GameSession.h"
#include "game/GameTypes.h"
#include "game/ReplayRun.h"
#include "game/LevelRecorder.h"
#include "platform/core/ContentError.h"
#include "platform/core/ContentLibrary.h"
#if QV_WINDOW_PROGRAM
#include "app/ReplayWindow.h"
#include "platform/audio/AudioTypes.h"
#include "platform/render/GameWindow.h"
#endif
#include "platform/store/StorePath.h"

namespace qv::app {

namespace {

#if QV_WINDOW_PROGRAM
// Only the two folders are taken from the temporary session options. The solution callback stays
// empty, since playing a file never asks for one.
ReplayWindowSetup window_setup(const AppOptions& options) {
  game::SessionOptions so;
  place_data(options, so);
  ReplayWindowSetup setup;
  setup.content_dir = so.content_dir;
  setup.generated_dir = so.fallback_dirs.empty() ? std::filesystem::path{} : so.fallback_dirs.front();
  return setup;
}

// Everything that can be checked about the file is checked before the session and window exist, so
// a bad recording ends with 2 and a line on stderr. The recording is then played as a guest over a
// session that loads no scene.
int run_replay(const std::string& file, const AppOptions& options) {
  ReplayWindowSetup setup = window_setup(options);
  setup.quit_at_end = true;
  game::Recording rec;
  std::string warning;
  try {
    rec = game::Recording::load(file);
    TypeRegistry registry;
    game::register_game_types(registry);
    ContentLibrary content(registry, setup.content_dir);
    // index_of is negative for a scene the build list lacks; throwing here joins the same error
    // path as a file that fails to load.
    if (content.build_list().index_of(rec.scene) < 0)
      throw ContentError(file, "/scene", "no scene \"" + rec.scene + "\" in this game's build list");
    // A mismatch with this version or this scene's content gives a text but does not stop the
    // replay.
    warning = game::version_warning(rec, QV_VERSION, game::scene_fingerprint(registry, setup.content_dir, rec.scene));
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn replay: %s\n", e.what());
    return 2;
  }
  // Quiet drops only this line; the badge in the window still carries its own warning.
  if (!warning.empty() && !options.quiet) std::fprintf(stderr, "quivorn replay: warning: %s was %s\n", file.c_str(), warning.c_str());

  // The window's own runtime only holds the window while the replay plays over it.
  game::SessionOptions so;
  place_data(options, so);
  so.echo_log = options.verbose && !options.quiet;
  so.echo_errors = !options.quiet;
  so.open_sound = open_sound_device_later;  // the replay sounds on it
  game::GameSession host(std::move(so));
  int code = 0;
  WindowOptions window;
  window.title = "Quivorn: " + rec.scene + " (replay)";
  window.settings_file = "-";
  window.quit_requested = [](const Runtime& r) { return r.quit_requested(); };
  bool started = false;
  window.take_guest = [&](Runtime& rt, SDL_Renderer* renderer) -> std::unique_ptr<WindowGuest> {
    // The flag is set before the attempt, so a later call gets null whether the replay ended or
    // failed to start, and the recording plays once.
    if (started) return nullptr;
    started = true;
    try {
      return replay_guest(rec, setup, rt, renderer, "Replay", warning.empty() ? std::string{} : "Recorded on another version: it may not end the same way",
                          false, file);
    } catch (const ContentError& e) {
      std::fprintf(stderr, "quivorn replay: %s\n", e.what());
      // The callback can only return a guest or null, so the failure leaves through code, and the
      // quit request makes quit_requested true so that the window closes.
      code = 2;
      rt.request_quit();
      return nullptr;
    }
  };
  const int shown = run_window(host.runtime(), window);
  // The window's own failure comes first; if it closed normally with 0 but the guest could not be
  // made, the result is 2.
  return shown != 0 ? shown : code;
}
#endif

// Only the layout changes, the hour stays in UTC. The length and the two marker letters are
// tested, not the digits: characters 0 to 9 become the date and 11 to 18 the time.
std::string local_time(const std::string& recorded_at) {
  // "2026-12-25T03:04:05Z" -> "2026-12-25 03:04:05 UTC"; anything else as it was written.
  if (recorded_at.size() == 20 && recorded_at[10] == 'T' && recorded_at[19] == 'Z') return recorded_at.substr(0, 10) + " " + recorded_at.substr(11, 8) + " UTC";
  return recorded_at.empty() ? "(no date)" : recorded_at;
}

int run_list(const AppOptions& options) {
  const game::ReplayShelf shelf(default_replay_dir());
  const auto entries = shelf.list();
  if (entries.empty()) {
    if (!options.quiet) std::printf("No recordings yet; the game keeps them in %s\n", shelf.dir().c_str());
    return 0;
  }
  for (const auto& e : entries) {
    // An entry without a recording carries the reason instead. It goes to stderr even when quiet,
    // keeping the table on stdout whole, and neither stops the list nor changes the exit code of
    // 0.
    if (!e.recording) {
      std::fprintf(stderr, "quivorn replays: %s\n", e.problem.c_str());
      continue;
    }
    const game::Recording& r = *e.recording;
    // Stars and time start as empty text so that the padded columns still line up: a win with 1
    // gives "1 star", with 3 "3 stars", and an unfinished attempt shows neither.
    char stars[16] = "";
    if (r.outcome.result == game::PlayResult::won) std::snprintf(stars, sizeof stars, "%d star%s", r.outcome.stars, r.outcome.stars == 1 ? "" : "s");
    char time[32] = "";
    if (r.outcome.result != game::PlayResult::unfinished) std::snprintf(time, sizeof time, "%.2f s", r.outcome.time);
    std::printf("%-8s %-23s %-10s %-7s %-9s %-4s %s\n", r.scene.c_str(), local_time(r.recorded_at).c_str(), game::play_result_name(r.outcome.result),
                stars, time, e.best ? "best" : "", e.file.c_str());
  }
  return 0;
}

}  // namespace

void add_replay_commands(CLI::App& app, AppOptions& options) {
  // The callback runs during parsing, after this function has returned, so it shares ownership of
  // the file name. The options are held by reference and must outlive the app.
  auto file = std::make_shared<std::string>();
  CLI::App* replay = app.add_subcommand("replay", "Watch a recording of play in the game's window");
  replay->add_option("FILE", *file, "A recording (the game keeps the last 20 of each level; see `quivorn replays list`)")->required();
  replay->add_option("--content", options.content_dir, "Folder with the game's content");
  replay->add_flag("--quiet,-q", options.quiet, "Print nothing but errors");
  replay->callback([file, &options] {
#if QV_WINDOW_PROGRAM
    const int code = run_replay(*file, options);
#else
    // Returns only when the other program could not be started, so the code is then not 0 and is
    // thrown below.
    const int code = hand_over_to_window(options.argv);
#endif
    // A callback returns nothing, so the exit code travels as an exception to whoever runs the
    // parser; success simply returns.
    if (code != 0) throw CLI::RuntimeError(code);
  });

  CLI::App* replays = app.add_subcommand("replays", "The recordings of play the game keeps");
  replays->require_subcommand(1);
  CLI::App* list = replays->add_subcommand("list", "List the kept recordings: level, date, outcome, stars, time and file");
  list->add_flag("--quiet,-q", options.quiet, "Say nothing when there are none");
  list->callback([&options] {
    const int code = run_list(options);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace qv::app
