#pragma once
// The connection a local service keeps its tables on: normally the preference store's own
// database (borrowed, never closed here), so pending reminders and the analytics outbox live in
// the same file as the player's progress. When that connection is missing, read-only or refuses
// our tables, the service falls back to a private in-memory database, says so once in the debug
// log, and the game plays on; nothing is kept past the run in that case.

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace qv {

class ServiceDatabase {
 public:
  // who names the service at the head of its log lines ("Notifications", "Analytics").
  ServiceDatabase(sqlite3* borrowed, std::string_view who, DebugLog& log);
  ~ServiceDatabase();
  ServiceDatabase(const ServiceDatabase&) = delete;
  ServiceDatabase& operator=(const ServiceDatabase&) = delete;

  sqlite3* handle() const { return db_; }
  // False once the service runs on the in-memory fallback.
  bool persistent() const { return db_ && !owned_; }

  struct Table {
    std::string_view name;
    std::string_view create_sql;
    std::vector<std::string_view> columns;
  };
  // Makes sure each table exists with at least its columns. A table of that name with another
  // layout (older build, hand-made) is renamed aside, never dropped, and a fresh one is made.
  // Falls back to memory when the borrowed database refuses any of them. False only if even
  // that fails. Called once, from the service's constructor.
  bool ensure_tables(const std::vector<Table>& tables);

  // Logs a failed statement once per distinct message, so a broken disk does not flood the log.
  void report_failure(std::string_view what, std::string_view sqlite_message);

 private:
  bool try_ensure(const Table& table);
  void fall_back(std::string_view why);

  sqlite3* db_ = nullptr;
  sqlite3* owned_ = nullptr;
  std::string who_;
  DebugLog& log_;
  std::string last_failure_;
};

}  // namespace qv
