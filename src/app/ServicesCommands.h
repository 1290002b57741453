#pragma once
// `quivorn notifications` and `quivorn analytics`: read-only views of what the local
// notification and analytics services keep in the preference store's database.

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"

namespace qv::app {

void add_notifications_command(CLI::App& app, AppOptions& options);
void add_analytics_command(CLI::App& app, AppOptions& options);

}  // namespace qv::app
