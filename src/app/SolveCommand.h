#pragma once
// `quivorn solve --scene LevelN | --all-levels [--screen WxH | --all-screens] [--arrows K] [--jobs N]
//  [--out FILE.json] [--plot FILE.png | DIR] [--write]`

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

namespace qv::app {

void add_solve_command(CLI::App& app, AppOptions& options);

}  // namespace qv::app
