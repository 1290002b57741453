#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/SqliteStatement.h"
#include "platform/store/StoreFiles.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another process's commit (the `store` command beside a running game),
// short enough that a stuck lock only stalls a frame loop briefly before the value is kept in
// memory instead.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','text')),"
    " int_value INTEGER CHECK(type<>'int' OR (typeof(int_value)='integer'"
    " AND int_value BETWEEN -2147483648 AND 2147483647)),"
    " text_value TEXT CHECK(type<>'text' OR typeof(text_value)='text'))";

// Rows of a table made by hand or by another program may break the rules above; such a row
// reads as absent instead of as a wrapped or converted value.
#define QV_VALID_ROW                                                                      \
  "((type='int' AND typeof(int_value)='integer' AND int_value BETWEEN -2147483648 AND " \
  "2147483647) OR (type='text' AND typeof(text_value)='text'))"

constexpr const char* kSelectOne =
    "SELECT type, int_value, text_value FROM preferences WHERE key=?1 AND " QV_VALID_ROW;
constexpr const char* kSelectAll =
    "SELECT key, type, int_value, text_value FROM preferences WHERE " QV_VALID_ROW " ORDER BY key";
constexpr const char* kFindInvalid = "SELECT key FROM preferences WHERE NOT " QV_VALID_ROW " ORDER BY key";
constexpr const char* kUpsert =
    "INSERT INTO preferences(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET type=excluded.type, int_value=excluded.int_value,"
    " text_value=excluded.text_value";
constexpr const char* kDeleteAll = "DELETE FROM preferences";
#undef QV_VALID_ROW

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool present(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

bool any_side_file(const fs::path& file) {
  for (const auto& side : store_files::side_files(file))
    if (present(side)) return true;
  return false;
}

// The only codes that say the file itself is damaged. Every other failure (a lock, a full disk,
// an I/O error, a read-only file, folder or mount) says only that it cannot be used as usual
// right now, and moving a healthy file aside for it would lose the writes made since the good
// copy was taken.
bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Opened {
  sqlite3* db = nullptr;
  std::string problem;     // why the file cannot be used, when db is null
  bool transient = false;  // the problem is the disk or a lock, not the file
  std::vector<std::string> invalid_keys;
};

// Runs one statement to its end, collecting the first column of each row. False on error.
bool run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  SqliteStatement statement(db, sql);
  while (statement.step())
    if (rows) rows->push_back(statement.text(0));
  return statement.ok() && !statement.failed();
}

// A missing table is fine (it is created once the file passes); one of another shape is not.
bool has_expected_layout(sqlite3* db, std::string& problem) {
  SqliteStatement info(db, "SELECT name, pk FROM pragma_table_info('preferences')");
  if (!info.ok()) return false;
  std::map<std::string, int64_t> columns;
  while (info.step()) columns[info.text(0)] = info.integer(1);
  if (columns.empty()) return true;
  for (const char* name : {"key", "type", "int_value", "text_value"})
    if (!columns.count(name) && problem.empty()) problem = std::string("no column ") + name;
  if (problem.empty() && columns["key"] != 1) problem = "key is not the primary key";
  return problem.empty();
}

// Empty when the file starts like a database; otherwise what is wrong with it. A file that cannot
// be read at all is `unreadable`, which says nothing about its contents.
std::string header_problem(const fs::path& file, bool& unreadable) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  unreadable = true;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("could not be read (") + std::strerror(errno) + ")";
  char head[sizeof kHeader] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  const int read_error = errno;
  ::close(fd);
  if (got < 0) return std::string("could not be read (") + std::strerror(read_error) + ")";
  unreadable = false;
  if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0)
    return "is not a database (no SQLite header)";
  return "";
}

// Opens the file and proves it readable: integrity check, the shape of our table, a read of
// every row. SQLite opens most damaged files without complaint and fails only at a query, so
// nothing short of this tells a good file from a bad one. Until the file has passed, nothing is
// written to it or its log, so a damaged file is moved aside exactly as it was found.
Opened open_checked(const fs::path& file) {
  Opened out;
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (fs::is_directory(status)) {
    out.problem = "is a directory, not a store file";
    return out;
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    out.problem = "is not a regular file";
    return out;
  }
  // Caught before SQLite sees the file: it would discard side files it cannot make sense of.
  if (fs::exists(status) && fs::file_size(file, ec) > 0) {
    out.problem = header_problem(file, out.transient);
    if (!out.problem.empty()) return out;
  }

  sqlite3* db = nullptr;
  const auto fail = [&](const std::string& what) {
    out.problem = what + " (" + (db ? sqlite3_errmsg(db) : "out of memory") + ")";
    out.transient = !db || !is_damage(sqlite3_extended_errcode(db));
    sqlite3_close_v2(db);
    return out;
  };
  const auto reject = [&](const std::string& what) {
    out.problem = what;
    sqlite3_close_v2(db);
    return out;
  };
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return fail("could not be opened");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Closing after a failed check must not fold a log into a damaged file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::vector<std::string> verdict;
  if (!run(db, "PRAGMA quick_check", &verdict)) return fail("could not be read");
  if (verdict.size() != 1 || verdict.front() != "ok")
    return reject("failed its integrity check (" + (verdict.empty() ? std::string("no verdict") : verdict.front()) + ")");
  std::string layout;
  if (!has_expected_layout(db, layout)) {
    if (layout.empty()) return fail("could not be read");
    return reject("has a preference table of another layout (" + layout + ")");
  }
  std::vector<std::string> not_tables;
  if (!run(db, "SELECT name FROM sqlite_schema WHERE name='preferences' AND type<>'table'", &not_tables))
    return fail("could not be read");
  if (!not_tables.empty()) return reject("has a preference table of another layout (not a table)");
  if (!run(db, kCreateTable)) return fail("could not hold the preference table");
  if (!run(db, "SELECT count(*), sum(length(key)), sum(length(text_value)) FROM preferences"))
    return fail("could not be read");
  if (!run(db, kFindInvalid, &out.invalid_keys)) return fail("could not be read");

  // A synced log on every commit: a set is on disk when it returns. Where the file system
  // cannot hold a log, SQLite keeps its rollback journal, which is just as safe at FULL.
  if (!run(db, "PRAGMA journal_mode=WAL")) return fail("could not be prepared for writing");
  if (!run(db, "PRAGMA synchronous=FULL")) return fail("could not be prepared for writing");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // Fold the log into the file now, so the file itself holds the store: an empty file beside a
  // good copy can then only mean damage.
  run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  out.db = db;
  return out;
}

// "file:/path%20with%20space?mode=ro": a path as an SQLite URI, so the query cannot be spoofed
// by a '?' or '#' in a folder name.
std::string uri_of(const fs::path& file, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file:";
  for (const unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "?" + query;
}

// Opens and proves readable, or returns null.
sqlite3* open_readable(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (flags & SQLITE_OPEN_READWRITE) {
    run(db, "PRAGMA synchronous=FULL");
    run(db, kCreateTable);
  }
  if (!run(db, "SELECT count(*) FROM sqlite_schema")) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

// For a file the disk will not let us use as usual (locked, full, read-only, failing): used as
// it is, without the check, so progress can still be read; writes that fail stay in memory for
// the run. First for writing; then read-only; then, for a store on a read-only mount whose
// write-ahead log cannot be opened, as an immutable file.
sqlite3* open_as_it_is(const fs::path& file, bool& read_only) {
  read_only = false;
  if (sqlite3* db = open_readable(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return db;
  if (!present(file)) return nullptr;
  read_only = true;
  for (const char* query : {"mode=ro", "immutable=1"})
    if (sqlite3* db = open_readable(uri_of(file, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) return db;
  return nullptr;
}

sqlite3* open_in_memory() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  run(db, kCreateTable);
  return db;
}

}  // namespace

// Prepared once, on first use, and kept for the run.
struct SqliteStore::Statements {
  std::unique_ptr<SqliteStatement> select_one;
  std::unique_ptr<SqliteStatement> select_all;
  std::unique_ptr<SqliteStatement> upsert;
};

namespace {

// The cached statement, prepared now if it is not yet (or its last preparation failed).
SqliteStatement& cached(std::unique_ptr<SqliteStatement>& slot, sqlite3* db, const char* sql) {
  if (!slot || !slot->ok()) slot = std::make_unique<SqliteStatement>(db, sql);
  slot->reset();
  return *slot;
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, fs::path file, bool persistent, WarningSink warn)
    : db_(db), file_(std::move(file)), persistent_(persistent), warn_(std::move(warn)),
      statements_(std::make_unique<Statements>()) {}

SqliteStore::~SqliteStore() {
  // Writes since the last refresh reach the good copy too when the run ends normally.
  if (dirty_ || writes_since_settle_ > 0) refresh_good_copy();
  statements_.reset();
  // close_v2 waits for statements that other services still hold on this connection.
  sqlite3_close_v2(db_);
}

fs::path SqliteStore::good_copy_path(const fs::path& file) {
  fs::path good = file;
  good += ".good";
  return good;
}

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& file, WarningSink warn) {
  const auto say = [&](const std::string& line) {
    if (warn) warn(line);
  };
  const std::string name = file.string();
  const fs::path good = good_copy_path(file);
  std::error_code ec;
  const bool has_good = fs::is_regular_file(good, ec) && fs::file_size(good, ec) > 0 && !ec;

  const auto checked_store = [&](Opened& opened) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(opened.db, file, true, warn));
    store->checked_ = true;
    if (!opened.invalid_keys.empty()) {
      std::string keys;
      for (const auto& key : opened.invalid_keys) keys += (keys.empty() ? "" : ", ") + in_quotes(key);
      say("Store: " + name + " holds values that are neither a 32-bit integer nor a text under " + keys +
          "; they read as absent until set again");
    }
    // The file passed the check, so the good copy may be taken from it; not here but once the
    // run's first writes have settled (or at close), so the copy and its sync to disk stay off
    // the way to the game's first frame.
    store->dirty_ = true;
    return store;
  };
  const auto memory_store = [&](const std::string& line) {
    say(line + "; keeping preferences in memory for this run only");
    return std::unique_ptr<SqliteStore>(new SqliteStore(open_in_memory(), file, false, warn));
  };

  std::string damage;  // empty while the file may still be fine
  const bool exists = present(file);
  if (exists && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec && has_good) {
    // The store always writes its first page at the first open, so an empty file beside a good
    // copy was cut short, not freshly installed.
    damage = "is empty";
  } else if (exists || (!has_good && !any_side_file(file))) {
    Opened opened = open_checked(file);
    if (opened.db) return checked_store(opened);
    if (opened.transient) {
      bool read_only = false;
      if (sqlite3* db = open_as_it_is(file, read_only)) {
        say("Store: " + name + " " + opened.problem + (read_only ? "; reading it as it is, read-only" : "; using it as it is") +
            ", and values it refuses are kept for this run only");
        auto store = std::unique_ptr<SqliteStore>(new SqliteStore(db, file, true, warn));
        store->read_only_ = read_only;
        return store;
      }
      if (!exists) return memory_store("Store: " + name + " could not be created (" + opened.problem + ")");
      return memory_store("Store: " + name + " " + opened.problem + "; nothing was moved aside");
    }
    if (!exists) return memory_store("Store: " + name + " could not be created (" + opened.problem + ")");
    damage = opened.problem;
  }

  // The file is damaged, or missing while its good copy or side files are left.
  std::string line = "Store: " + name + " " + (damage.empty() ? "was missing" : damage);
  if (exists || any_side_file(file)) {
    std::string error;
    const auto aside = store_files::move_aside(file, error);
    if (!aside) return memory_store(line + " and could not be moved aside (" + error + ")");
    line += exists ? "; moved it to " + aside->string() : " but its side files were left; moved them beside " + aside->string();
  }
  if (has_good) {
    std::string error;
    if (store_files::copy_durably(good, file, error)) {
      Opened restored = open_checked(file);
      if (restored.db) {
        say(line + "; restored the last good copy from " + good.string());
        return checked_store(restored);
      }
      // Only a duplicate of the good copy, which is kept aside below.
      fs::remove(file, ec);
      for (const auto& side : store_files::side_files(file)) fs::remove(side, ec);
      const auto good_aside = store_files::move_aside(good, error);
      line += "; the last good copy " + good.string() + " " + restored.problem +
              (good_aside ? ", moved it to " + good_aside->string() : " and could not be moved aside (" + error + ")");
    } else {
      line += "; could not restore the last good copy (" + error + ")";
    }
  } else {
    line += "; no good copy to restore";
  }
  Opened fresh = open_checked(file);
  if (!fresh.db) return memory_store(line + "; could not start a fresh store (" + fresh.problem + ")");
  say(line + "; started a fresh store");
  return checked_store(fresh);
}

void SqliteStore::warn_failure(std::string_view line) const {
  // One line per distinct failure, so a broken disk does not flood the log every frame.
  if (line == last_failure_) return;
  last_failure_ = std::string(line);
  if (warn_) warn_(line);
}

std::optional<SqliteStore::Value> SqliteStore::read(std::string_view key) const {
  if (const auto kept = unsaved_.find(key); kept != unsaved_.end()) return kept->second;
  SqliteStatement& q = cached(statements_->select_one, db_, kSelectOne);
  if (!q.ok()) {
    warn_failure("Store: cannot read " + file_.string() + " (" + q.error() + ")");
    return std::nullopt;
  }
  q.bind(1, key);
  std::optional<Value> value;
  if (q.step()) {
    if (q.text(0) == "int")
      value = static_cast<int32_t>(q.integer(1));
    else
      value = q.text(2);
  } else if (q.failed()) {
    warn_failure("Store: cannot read " + in_quotes(key) + " from " + file_.string() + " (" + q.error() + ")");
  }
  q.reset();
  return value;
}

bool SqliteStore::has_key(std::string_view key) const { return read(key).has_value(); }

int32_t SqliteStore::get_int(std::string_view key) const {
  const auto value = read(key);
  const auto* number = value ? std::get_if<int32_t>(&*value) : nullptr;
  return number ? *number : 0;
}

std::string SqliteStore::get_text(std::string_view key) const { return get_text(key, ""); }

std::string SqliteStore::get_text(std::string_view key, std::string_view fallback) const {
  auto value = read(key);
  auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? std::move(*text) : std::string(fallback);
}

void SqliteStore::set_int(std::string_view key, int32_t value) { write(key, value); }

void SqliteStore::set_text(std::string_view key, std::string_view value) { write(key, std::string(value)); }

bool SqliteStore::store_row(std::string_view key, const Value& value, std::string& error) {
  SqliteStatement& q = cached(statements_->upsert, db_, kUpsert);
  q.bind(1, key);
  if (const auto* number = std::get_if<int32_t>(&value))
    q.bind(2, "int").bind(3, int64_t{*number}).bind_null(4);
  else
    q.bind(2, "text").bind_null(3).bind(4, std::get<std::string>(value));
  const bool ok = q.run();
  if (!ok) error = q.error();
  q.reset();
  return ok;
}

bool SqliteStore::save_unsaved(std::string& error) {
  if (unsaved_.size() == 1) {
    const auto& [key, value] = *unsaved_.begin();
    if (!store_row(key, value, error)) return false;
    unsaved_.clear();
    return true;
  }
  // Values refused earlier go to the file in one commit with the set that follows them: saved
  // one by one, a kill between two commits would leave the file holding a newer value beside
  // an older one it was set before (a counter beside a text two behind), a state the game never
  // was in.
  if (!run(db_, "BEGIN IMMEDIATE")) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  for (const auto& [key, value] : unsaved_) {
    if (!store_row(key, value, error)) {
      run(db_, "ROLLBACK");
      return false;
    }
  }
  if (!run(db_, "COMMIT")) {
    error = sqlite3_errmsg(db_);
    run(db_, "ROLLBACK");
    return false;
  }
  unsaved_.clear();
  return true;
}

void SqliteStore::write(std::string_view key, Value value) {
  ++writes_since_settle_;
  const bool was_refused = !unsaved_.empty();
  unsaved_.insert_or_assign(std::string(key), std::move(value));
  std::string error;
  if (!save_unsaved(error)) {
    // Once per cause: a read-only disk refuses every key, and one line says so.
    if (error != last_write_error_)
      warn_failure("Store: cannot save to " + file_.string() + " (" + error + "); keeping " + in_quotes(key) +
                   " and any later failed values for this run only");
    last_write_error_ = error;
    return;
  }
  if (was_refused && warn_) {
    warn_("Store: saving to " + file_.string() + " works again; the values kept in memory are saved");
    last_failure_.clear();
    last_write_error_.clear();
  }
}

nlohmann::json SqliteStore::to_json() const {
  nlohmann::json out = nlohmann::json::object();
  SqliteStatement& q = cached(statements_->select_all, db_, kSelectAll);
  while (q.step()) {
    const std::string key = q.text(0);
    if (q.text(1) == "int")
      out[key] = {{"type", "int"}, {"value", static_cast<int32_t>(q.integer(2))}};
    else
      out[key] = {{"type", "text"}, {"value", q.text(3)}};
  }
  if (!q.ok() || q.failed()) warn_failure("Store: cannot list " + file_.string() + " (" + q.error() + ")");
  q.reset();
  for (const auto& [key, value] : unsaved_) {
    if (const auto* number = std::get_if<int32_t>(&value))
      out[key] = {{"type", "int"}, {"value", *number}};
    else
      out[key] = {{"type", "text"}, {"value", std::get<std::string>(value)}};
  }
  return out;
}

void SqliteStore::reset() {
  unsaved_.clear();
  if (!run(db_, kDeleteAll)) {
    warn_failure("Store: cannot remove the keys of " + file_.string() + " (" + sqlite3_errmsg(db_) + ")");
    return;
  }
  refresh_good_copy();
}

void SqliteStore::settle(double now) {
  if (writes_since_settle_ > 0) {
    writes_since_settle_ = 0;
    dirty_ = true;
    last_write_at_ = now;
    return;
  }
  if (dirty_ && now - last_write_at_ >= kSettleSeconds) refresh_good_copy();
}

namespace {

// Temporaries "<good>.tmp-<pid>" of processes that are gone (killed during a copy), and the
// "<good>.tmp" of older builds. A live process's copy is left alone.
void remove_stale_temporaries(const fs::path& good) {
  const std::string prefix = good.filename().string() + ".tmp";
  std::error_code ec;
  const fs::path folder = good.parent_path().empty() ? fs::path(".") : good.parent_path();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    if (!rest.empty() && rest.rfind("-", 0) != 0) continue;
    const long pid = rest.size() > 1 ? std::strtol(rest.c_str() + 1, nullptr, 10) : 0;
    const bool could_be_alive = pid > 0 && pid <= std::numeric_limits<pid_t>::max();
    if (could_be_alive && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    fs::remove(entry.path(), ec);
  }
}

}  // namespace

void SqliteStore::refresh_good_copy() {
  dirty_ = false;
  // Only a file that passed the check is copied: one opened as it is might carry damage into
  // the copy that is meant to undo it.
  if (!persistent_ || !checked_ || read_only_) return;
  const fs::path good = good_copy_path(file_);
  // Named for this process, so two processes refreshing at once never write one file.
  fs::path temporary = good;
  temporary += ".tmp-" + std::to_string(::getpid());
  std::error_code ec;
  remove_stale_temporaries(good);
  fs::remove(temporary, ec);
  std::string error;
  bool ok = false;
  {
    SqliteStatement vacuum(db_, "VACUUM INTO ?1");
    ok = vacuum.bind(1, temporary.string()).run();
    if (!ok) error = vacuum.error();
  }
  ok = ok && store_files::sync_file(temporary, error) && store_files::replace_with(temporary, good, error);
  if (!ok) {
    fs::remove(temporary, ec);
    warn_failure("Store: cannot refresh the good copy " + good.string() + " (" + error + ")");
  }
}

}  // namespace qv
