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

  struct Table {
    std::string_view name;  // views of text that outlives the service (the service's own literals)
    std::string_view create_sql;
    std::vector<std::string_view> columns;
  };
  // The tables the service keeps. They are made (and the in-memory fallback opened) on first use,
  // not here: a service a run never touches, such as analytics without a key, costs no SQL at
  // start-up. Called once, from the service's constructor.
  void declare_tables(std::vector<Table> tables);

  // The connection, with every declared table in place: each exists with at least its columns. A
  // table of that name with another layout (older build, hand-made) is renamed aside, never
  // dropped, and a fresh one is made. When the borrowed database refuses any of them, the
  // service falls back to memory. Null only if even that fails.
  sqlite3* handle() const;
  // The connection for a read: null while the service has nothing to read (in memory, and never
  // used yet), so looking into an untouched service costs no SQL either. Readers treat null as
  // "nothing kept".
  sqlite3* reading() const { return ready_ || borrowed_ ? handle() : nullptr; }
  // False once the service runs on the in-memory fallback (or will, having no store to borrow).
  bool persistent() const;

  // Logs a failed statement once per distinct message, so a broken disk does not flood the log.
  void report_failure(std::string_view what, std::string_view sqlite_message);

 private:
  void make_ready() const;
  bool try_ensure(const Table& table, bool fresh) const;
  void fall_back(std::string_view why) const;
  void open_memory(std::string_view why) const;

  sqlite3* borrowed_ = nullptr;  // usable for our tables: given, and writable
  std::string who_;
  DebugLog& log_;
  std::vector<Table> tables_;
  std::string last_failure_;
  // Worked out on first use; the service's const readers may be the first.
  mutable sqlite3* db_ = nullptr;
  mutable sqlite3* owned_ = nullptr;
  mutable bool ready_ = false;
};

}  // namespace qv
