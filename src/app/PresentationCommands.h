#pragma once
// Subcommands of the presentation layer: pictures of the game without a display.

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

namespace qv::app {

// `quivorn screenshot --scene NAME [--input FILE] [--at SECONDS] [--screen WxH] --out FILE.png`
void add_screenshot_command(CLI::App& app, AppOptions& options);

}  // namespace qv::app
