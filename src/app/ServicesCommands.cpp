// The views open the store file read-only, so running them while the game plays changes
// nothing and a missing store is not created.
#include "app/ServicesCommands.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/CommandOutput.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/NotificationService.h"
#include "platform/store/StorePath.h"

namespace qv::app {

namespace {

struct ReadOnlyDb {
  sqlite3* db = nullptr;
  ~ReadOnlyDb() { sqlite3_close(db); }
};

// Null when there is no store yet (nothing to show) or it cannot be opened (message printed,
// *failed set).
std::unique_ptr<ReadOnlyDb> open_read_only(const AppOptions& options, const char* command, bool& failed) {
  const std::filesystem::path file = default_store_path(options.store_path);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (!options.quiet) std::cerr << command << ": no store at " << file.string() << " yet; nothing to show\n";
    return nullptr;
  }
  auto h = std::make_unique<ReadOnlyDb>();
  if (sqlite3_open_v2(file.c_str(), &h->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::cerr << command << ": cannot open " << file.string() << ": " << sqlite3_errmsg(h->db) << '\n';
    failed = true;
    return nullptr;
  }
  sqlite3_busy_timeout(h->db, 2000);
  return h;
}

// Texts are printed as stored; bytes that are not UTF-8 show as U+FFFD instead of aborting.
template <typename Json>
std::string line_of(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}


int run_notifications(const AppOptions& options, bool include_displayed) {
  bool failed = false;
  const auto h = open_read_only(options, "notifications", failed);
  if (!h) return failed ? 1 : 0;
  std::string error;
  for (const auto& n : NotificationService::read(h->db, include_displayed, error))
    std::cout << line_of(NotificationService::to_json(n)) << '\n';
  if (!error.empty()) {
    std::cerr << "notifications: reading " << default_store_path(options.store_path).string() << " failed: " << error << '\n';
    return 1;
  }
  return 0;
}

int run_analytics(const AppOptions& options) {
  bool failed = false;
  const auto h = open_read_only(options, "analytics", failed);
  if (!h) return failed ? 1 : 0;
  std::string error;
  for (const auto& e : AnalyticsService::read_outbox(h->db, error)) std::cout << line_of(e) << '\n';
  if (!error.empty()) {
    std::cerr << "analytics: reading " << default_store_path(options.store_path).string() << " failed: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

void add_notifications_command(CLI::App& app, AppOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "notifications", "Print the pending reminder notifications, one JSON object a line, earliest first");
  auto all = std::make_shared<bool>(false);
  cmd->add_flag("--all", *all, "Also print the ones already shown and not yet cleared");
  cmd->callback([&options, all] { finish_command("notifications", run_notifications(options, *all)); });
}

void add_analytics_command(CLI::App& app, AppOptions& options) {
  CLI::App* cmd = app.add_subcommand(
      "analytics", "Print the analytics outbox, one JSON object a line, in the order the calls were made");
  cmd->callback([&options] { finish_command("analytics", run_analytics(options)); });
}

}  // namespace qv::app
