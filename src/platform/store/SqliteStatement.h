#pragma once
// The one way our code talks to SQLite: a prepared statement on a borrowed connection (the
// preference store's, which the local services share), finalised when it goes out of scope.
// The store keeps a few for the whole run and reset()s them between uses; the services make
// one for each query.
// Column reads are forgiving: a NULL or a value of the wrong type reads as empty or zero, so a
// hand-edited or damaged row never crashes a reader; callers check what they need.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  // The connection's message for the last failure, for log lines.
  std::string error() const;

  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bind(int index, int64_t value);
  SqliteStatement& bind_null(int index);

  // Runs one step: true while a row is ready. Check done() / failed() afterwards.
  bool step();
  bool failed() const { return failed_; }
  // Runs a statement that returns no rows; false (with error()) when it did not complete.
  bool run();
  // Ready to bind and step again, with no values bound.
  void reset();

  std::string text(int column) const;
  int64_t integer(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
};

}  // namespace qv
