#pragma once
// Options shared by every subcommand of the quivorn executable, and the functions that add
// each subcommand to the command line. Each lives in its own file beside this one.

#include <CLI/CLI.hpp>
#include <string>

namespace qv::game {
struct SessionOptions;
}

namespace qv::app {

struct AppOptions {
  std::string content_dir;  // empty: the content folder of the installation
  std::string store_path;   // empty: QUIVORN_STORE, then the user's data directory
  bool quiet = false;       // silences the debug log on stderr
  bool verbose = false;     // the windowed game prints its log on stderr too
  // The command line as given: `quivorn` hands it over whole to the window's program for what
  // needs the window's libraries (the game, pictures).
  char** argv = nullptr;
};

// The content folder (--content, else the installed or the build tree's one) and the rendered
// clips for a session.
void place_data(const AppOptions& options, game::SessionOptions& so);

void add_store_command(CLI::App& app, AppOptions& options);
void add_sim_command(CLI::App& app, AppOptions& options);
// `quivorn replay FILE` (the window) and `quivorn replays list`.
void add_replay_commands(CLI::App& app, AppOptions& options);

}  // namespace qv::app
