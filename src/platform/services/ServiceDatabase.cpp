#include "platform/services/ServiceDatabase.h"

#include <chrono>
#include <set>

#include "platform/store/SqliteStatement.h"

namespace qv {

ServiceDatabase::ServiceDatabase(sqlite3* borrowed, std::string_view who, DebugLog& log) : who_(who), log_(log) {
  if (!borrowed) {
    fall_back("no store database was given");
    return;
  }
  if (sqlite3_db_readonly(borrowed, "main") == 1) {
    fall_back("the store database is read-only");
    return;
  }
  db_ = borrowed;
  // Each of our writes must be on disk when it returns; raise (never lower) the connection's
  // sync level. The store asks for the same, so this changes nothing for it in practice.
  SqliteStatement q(db_, "PRAGMA synchronous");
  if (q.step() && q.integer(0) < 2) SqliteStatement(db_, "PRAGMA synchronous=FULL").run();
}

ServiceDatabase::~ServiceDatabase() {
  if (owned_) sqlite3_close(owned_);
}

void ServiceDatabase::fall_back(std::string_view why) {
  if (owned_) return;
  if (sqlite3_open(":memory:", &owned_) != SQLITE_OK) {
    sqlite3_close(owned_);
    owned_ = nullptr;
    db_ = nullptr;
    log_.write(who_ + ": " + std::string(why) + ", and no in-memory database could be opened either; the service is off");
    return;
  }
  db_ = owned_;
  log_.write(who_ + ": " + std::string(why) + "; keeping records in memory for this run only");
}

bool ServiceDatabase::try_ensure(const Table& table) {
  const std::string_view name = table.name;
  if (!db_) return false;
  std::set<std::string> have;
  {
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

bool ServiceDatabase::ensure_tables(const std::vector<Table>& tables) {
  for (const auto& t : tables) {
    if (try_ensure(t)) continue;
    if (!persistent() || !db_) return false;
    fall_back("the store database refused table " + std::string(t.name) + " (" + sqlite3_errmsg(db_) + ")");
    for (const auto& again : tables)
      if (!try_ensure(again)) return false;
    return true;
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
