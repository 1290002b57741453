#pragma once
// What needs the window's libraries (the window, pictures of the game): the program
// `quivorn-window` runs it; `quivorn` parses the same command line and hands it over, so its
// headless commands start without loading those libraries.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "app/AppOptions.h"

namespace qv::app {

struct ShotArgs {
  std::string scene;
  std::string input;
  std::string out;
  std::string screen = "1920x1080";
  double at = 1.0;
  double frame_dt = 1.0 / 60.0;
};

// `quivorn screenshot --scene NAME [--input FILE] [--at SECONDS] [--screen WxH] --out FILE.png`;
// `run` does it and returns the exit code.
void add_screenshot_command(CLI::App& app, AppOptions& options, std::function<int(const ShotArgs&)> run);

// In the window's program only.
int run_screenshot(const ShotArgs& args, const AppOptions& options);
// Opens the window on the first scene of the build list; what `quivorn` alone does.
int run_play(const AppOptions& options);

// In `quivorn`: runs the window's program, installed beside it (or in ../libexec/quivorn), with
// this command line. Returns only when it cannot (1, with the reason on stderr).
int hand_over_to_window(char** argv);

}  // namespace qv::app
