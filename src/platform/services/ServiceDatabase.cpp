#include "platform/services/ServiceDatabase.h"

#include <chrono>
#include <set>

#include "platform/store/SqliteStatement.h"

namespace qv {

ServiceDatabase::ServiceDatabase(sqlite3* borrowed, std::string_view who, DebugLog& log) : who_(who), log_(log) {
  // Said at once, though the memory is only opened on first use, so the log tells the story in
  // the order the run met it.
  if (!borrowed) {
    log_.write(who_ + ": no store database was given; keeping records in memory for this run only");
    return;
  }
  if (sqlite3_db_readonly(borrowed, "main") == 1) {
    log_.write(who_ + ": the store database is read-only; keeping records in memory for this run only");
    return;
  }
  borrowed_ = borrowed;
  // Each of our writes must be on disk when it returns; raise (never lower) the connection's
  // sync level. The store asks for the same, so this changes nothing for it in practice.
  SqliteStatement q(borrowed_, "PRAGMA synchronous");
  if (q.step() && q.integer(0) < 2) SqliteStatement(borrowed_, "PRAGMA synchronous=FULL").run();
}

ServiceDatabase::~ServiceDatabase() {
  if (owned_) sqlite3_close(owned_);
}

void ServiceDatabase::declare_tables(std::vector<Table> tables) { tables_ = std::move(tables); }

sqlite3* ServiceDatabase::handle() const {
  if (!ready_) make_ready();
  return db_;
}

bool ServiceDatabase::persistent() const { return borrowed_ && handle() && !owned_; }

void ServiceDatabase::make_ready() const {
  ready_ = true;
  if (!borrowed_) {
    open_memory("");
    for (const auto& t : tables_) try_ensure(t, true);
    return;
  }
  db_ = borrowed_;
  for (const auto& t : tables_) {
    if (try_ensure(t, false)) continue;
    fall_back("the store database refused table " + std::string(t.name) + " (" + sqlite3_errmsg(borrowed_) + ")");
    for (const auto& again : tables_) try_ensure(again, true);
    return;
  }
}

void ServiceDatabase::fall_back(std::string_view why) const {
  open_memory(why);
  if (db_) log_.write(who_ + ": " + std::string(why) + "; keeping records in memory for this run only");
}

// `why` empty: the reason was logged when the service was made.
void ServiceDatabase::open_memory(std::string_view why) const {
  db_ = nullptr;
  if (sqlite3_open(":memory:", &owned_) == SQLITE_OK) {
    db_ = owned_;
    return;
  }
  sqlite3_close(owned_);
  owned_ = nullptr;
  log_.write(who_ + ": " + (why.empty() ? std::string() : std::string(why) + ", and ") +
             "no in-memory database could be opened; the service is off");
}

// `fresh`: a database just opened, which cannot hold the table yet.
bool ServiceDatabase::try_ensure(const Table& table, bool fresh) const {
  const std::string_view name = table.name;
  if (!db_) return false;
  std::set<std::string> have;
  if (!fresh) {
    SqliteStatement info(db_, "SELECT name FROM pragma_table_info(?1)");
    info.bind(1, name);
    while (info.step()) have.insert(info.text(0));
    if (info.failed()) return false;
  }
  if (!have.empty()) {
    bool complete = true;
    for (auto c : table.columns) complete = complete && have.count(std::string(c));
    if (complete) return true;
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string aside = std::string(name) + "_unreadable_" + std::to_string(stamp);
    if (!SqliteStatement(db_, "ALTER TABLE \"" + std::string(name) + "\" RENAME TO \"" + aside + "\"").run())
      return false;
    log_.write(who_ + ": table " + std::string(name) + " had an unexpected layout; kept it as " + aside +
               " and started a fresh one");
  }
  char* err = nullptr;
  const std::string sql(table.create_sql);
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    sqlite3_free(err);
    return false;
  }
  return true;
}

void ServiceDatabase::report_failure(std::string_view what, std::string_view sqlite_message) {
  std::string line = who_ + ": " + std::string(what) + " failed: " + std::string(sqlite_message);
  if (line == last_failure_) return;
  last_failure_ = line;
  log_.write(line);
}

}  // namespace qv
