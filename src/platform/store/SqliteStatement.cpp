/*
 * Wraps one prepared statement in which a failed prepare, bind or step sets a flag that stops
 * later steps. Callers can therefore chain binds, step or run, and check once at the end. reset()
 * clears the flag for another round, except after a failed prepare, which is permanent.
 */
#include "platform/store/SqliteStatement.h"

namespace qv {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  if (!db_ || sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    stmt_ = nullptr;
    failed_ = true;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

std::string SqliteStatement::error() const {
  if (!db_) return "no database connection";
  const char* msg = sqlite3_errmsg(db_);
  return msg ? msg : "unknown SQLite error";
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would store as NULL instead of "".
  const char* bytes = text.data() ? text.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the step.
  if (stmt_ && sqlite3_bind_text(stmt_, index, bytes, static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
  if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::bind_null(int index) {
  if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) failed_ = true;
  return *this;
}

bool SqliteStatement::step() {
  if (!stmt_ || failed_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Running out of rows also returns false; only failed_ marks an error.
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

bool SqliteStatement::run() {
  while (step()) {
  }
  return ok() && !failed_;
}

void SqliteStatement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps bound values, so a parameter left unbound would otherwise reuse the last
  // one.
  sqlite3_clear_bindings(stmt_);
  failed_ = false;
}

std::string SqliteStatement::text(int column) const {
  if (!stmt_) return {};
  const auto* p = sqlite3_column_text(stmt_, column);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t SqliteStatement::integer(int column) const {
  // SQLite would convert a text '12' to 12; the type check makes it 0.
  if (!stmt_ || sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return 0;
  return sqlite3_column_int64(stmt_, column);
}

bool SqliteStatement::is_null(int column) const {
  return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace qv
