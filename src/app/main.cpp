// The quivorn executable: parses the command line and hands over to a subcommand.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "app/AppOptions.h"
#include "app/DataDirs.h"
#include "game/HeadlessSession.h"
#include "app/PresentationCommands.h"
#include "app/ServicesCommands.h"

namespace qv::app {

void place_data(const AppOptions& options, game::SessionOptions& so) {
  const DataDirs dirs = data_dirs();
  so.content_dir = options.content_dir.empty() ? dirs.content : std::filesystem::path(options.content_dir);
  so.generated_dir = dirs.generated;
}

}  // namespace qv::app

int main(int argc, char** argv) {
  using namespace qv::app;
  CLI::App app{"Quivorn: an archery puzzle game. Shoot arrows that ricochet off walls to clear each level of Grulks."};
  app.set_version_flag("--version", std::string("quivorn ") + QV_VERSION);
  AppOptions options;
  app.add_option("--content", options.content_dir, "Folder with the game's scenes, templates, art and sounds");
  app.add_option("--store", options.store_path, "Preference store file (default: $QUIVORN_STORE, then ~/.local/share/quivorn/prefs.sqlite; sim: a fresh store in memory)");
  app.add_flag("--quiet,-q", options.quiet, "Do not print the debug log on stderr");
  // The program's own options may also follow a subcommand: `quivorn store list --store FILE`.
  // Set before the subcommands are made, which take it over.
  app.fallthrough();
  add_sim_command(app, options);
  add_store_command(app, options);
  add_screenshot_command(app, options);
  add_notifications_command(app, options);
  add_analytics_command(app, options);
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // Usage errors exit with 2 so scripts can tell them from a failed run.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (app.get_subcommands().empty()) return run_play(options);
  return 0;
}
