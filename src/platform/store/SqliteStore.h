#pragma once
// The preference store on disk: one SQLite database file holding the table `preferences`
// (key, type, int_value, text_value). Every set is committed with a synced write-ahead log
// before it returns, so a process killed at any moment finds every acknowledged value on its
// next start and never a half-written store. A set the disk refuses returns too, kept in memory
// (all_saved() is false until it reaches the file): it is acknowledged only once saved.
//
// Opening checks the file for real (integrity check and a full read of the table). A damaged
// file is moved aside as "<file>.damaged-N", never deleted, and play goes on with the last good
// copy "<file>.good" or, without one, an empty store; the warning sink hears once what happened.
// Only a file that fails the check is damaged: one that a full disk, an I/O error, a lock or a
// read-only file, folder or mount keeps from being used as usual is read as it is (read-only
// when it cannot be written), and the sets it refuses are kept in memory for the run. When
// nothing on disk can be used the store keeps its values in memory for the run and says so.
//
// The good copy is refreshed after every open that passed the check, once writes have been
// quiet for kSettleSeconds (see settle()), and when the store closes after writes, so damage to
// the file loses at most the last few seconds of play.
//
// Other local services may keep their own tables in the same file through handle(); they must
// not touch `preferences`, and they go with the store when it is destroyed.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store/PreferenceStore.h"

namespace qv {

class SqliteStore final : public PreferenceStore {
 public:
  using WarningSink = std::function<void(std::string_view)>;

  // Never throws for a damaged or missing file; always returns a usable store.
  static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file, WarningSink warn);
  // The last good copy kept beside a store file.
  static std::filesystem::path good_copy_path(const std::filesystem::path& file);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool has_key(std::string_view key) const override;
  int32_t get_int(std::string_view key) const override;
  std::string get_text(std::string_view key) const override;
  std::string get_text(std::string_view key, std::string_view fallback) const override;
  void set_int(std::string_view key, int32_t value) override;
  void set_text(std::string_view key, std::string_view value) override;
  nlohmann::json to_json() const override;
  // Also refreshes the good copy, so a later restore cannot bring the removed keys back.
  void reset() override;

  // Called once a frame by the frame loop with the run's unscaled time in seconds.
  void settle(double now);
  static constexpr double kSettleSeconds = 2.0;

  sqlite3* handle() const { return db_; }
  const std::filesystem::path& file() const { return file_; }
  // False when the values live in memory only, because no file could be used.
  bool persistent() const { return persistent_; }
  // False while some set of this run failed to reach the file and lives in memory only.
  bool all_saved() const { return persistent_ && unsaved_.empty(); }
  // True when the file could only be opened for reading (a read-only file, folder or mount).
  bool read_only() const { return read_only_; }

 private:
  using Value = std::variant<int32_t, std::string>;
  struct Statements;

  SqliteStore(sqlite3* db, std::filesystem::path file, bool persistent, WarningSink warn);

  std::optional<Value> read(std::string_view key) const;
  void write(std::string_view key, Value value);
  bool store_row(std::string_view key, const Value& value, std::string& error);
  // Saves every value kept in memory, all or none; false (and why) when the file refused them.
  bool save_unsaved(std::string& error);
  void refresh_good_copy();
  void warn_failure(std::string_view line) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool persistent_ = false;
  bool checked_ = false;  // the file passed the integrity check at open
  bool read_only_ = false;
  WarningSink warn_;
  int writes_since_settle_ = 0;
  bool dirty_ = false;  // writes the good copy does not have yet
  double last_write_at_ = 0.0;
  std::unique_ptr<Statements> statements_;
  // Values whose write failed (full disk, lock held elsewhere): the run keeps them and saves
  // them together with the next set, in one commit, so the file only ever holds states the
  // game passed through.
  std::map<std::string, Value, std::less<>> unsaved_;
  mutable std::string last_failure_;
  std::string last_write_error_;
};

}  // namespace qv
