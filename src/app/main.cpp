// The quivorn programs: parse the command line and hand over to a subcommand. `quivorn` runs
// the headless ones itself and starts `quivorn-window` for the rest (see PresentationCommands.h).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "app/AppOptions.h"
#include "app/DataDirs.h"
#include "game/GameSession.h"
#include "app/PresentationCommands.h"
#include "app/ServicesCommands.h"
#include "platform/core/ContentError.h"
#include "app/SolveCommand.h"

namespace qv::app {

void place_data(const AppOptions& options, game::SessionOptions& so) {
  const DataDirs dirs = data_dirs();
  so.content_dir = options.content_dir.empty() ? dirs.content : std::filesystem::path(options.content_dir);
  so.fallback_dirs = {dirs.generated};
}

namespace {

// The first word of the command line that is neither an option nor an option's value: the
// command asked for, if any.
std::string_view first_command_word(int argc, char** argv, std::initializer_list<std::string_view> options_with_values) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") return {};
    if (std::find(options_with_values.begin(), options_with_values.end(), word) != options_with_values.end()) {
      ++i;  // its value, whatever it reads
      continue;
    }
    if (!word.empty() && word.front() == '-') continue;
    return word;
  }
  return {};
}

}  // namespace

}  // namespace qv::app

int main(int argc, char** argv) {
  using namespace qv::app;
  CLI::App app{"Quivorn: an archery puzzle game. Shoot arrows that ricochet off walls to clear each level of Grulks."};
  app.set_version_flag("--version", std::string("quivorn ") + QV_VERSION);
  AppOptions options;
  options.argv = argv;
  app.add_option("--content", options.content_dir, "Folder with the game's scenes, templates, art and sounds");
  app.add_option("--store", options.store_path, "Preference store file (default: $QUIVORN_STORE, then ~/.local/share/quivorn/prefs.sqlite; sim: a fresh store in memory)");
  app.add_flag("--quiet,-q", options.quiet, "Do not print the debug log on stderr (the game: not even errors)");
  app.add_flag("--verbose,-v", options.verbose, "The game: print the debug log on stderr as well as to its log file");
  // The program's own options may also follow a subcommand: `quivorn store list --store FILE`.
  // Set before the subcommands are made, which take it over.
  app.fallthrough();
  struct Command {
    std::vector<std::string_view> names;
    std::function<void()> add;
  };
  const Command commands[] = {
      {{"sim"}, [&] { add_sim_command(app, options); }},
      {{"store"}, [&] { add_store_command(app, options); }},
#if QV_WINDOW_PROGRAM
      {{"screenshot"}, [&] { add_screenshot_command(app, options, [&options](const ShotArgs& a) { return run_screenshot(a, options); }); }},
#else
      {{"screenshot"}, [&] { add_screenshot_command(app, options, [&options](const ShotArgs&) { return hand_over_to_window(options.argv); }); }},
#endif
      {{"notifications"}, [&] { add_notifications_command(app, options); }},
      {{"analytics"}, [&] { add_analytics_command(app, options); }},
      {{"solve"}, [&] { add_solve_command(app, options); }},
      {{"replay", "replays"}, [&] { add_replay_commands(app, options); }},
  };
  // Only the command asked for is built: making every command's options costs a headless run
  // more than some of its work. Without a command, or with one we do not know, all are built, so
  // help and errors read as ever.
  const Command* asked = nullptr;
  if (const std::string_view name = first_command_word(argc, argv, {"--content", "--store"}); !name.empty())
    for (const Command& c : commands)
      if (std::find(c.names.begin(), c.names.end(), name) != c.names.end()) asked = &c;
  if (asked) {
    asked->add();
  } else {
    for (const Command& c : commands) c.add();
  }
  app.require_subcommand(0, 1);
  // Every error that escapes a command ends here as one line: bad input exits 2, anything that
  // could not be done exits 1. Nothing reaches the runtime's terminate handler.
  try {
    app.parse(argc, argv);
#if QV_WINDOW_PROGRAM
    if (app.get_subcommands().empty()) return run_play(options);
#else
    if (app.get_subcommands().empty()) return hand_over_to_window(options.argv);
#endif
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // Usage errors exit with 2 so scripts can tell them from a failed run.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  } catch (const qv::ContentError& e) {
    std::fprintf(stderr, "quivorn: %s\n", e.what());
    return 2;
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "quivorn: unreadable input: %s\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "quivorn: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quivorn: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "quivorn: stopped by an unknown error\n");
    return 1;
  }
  return 0;
}
