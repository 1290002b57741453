#pragma once
// Small helpers shared by the services tests: a scratch folder, a database file in it that can
// be closed and reopened, and a presenter that remembers what it was asked to show.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/NotificationPresenter.h"

namespace qv::test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv_services_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A database file that tests close and reopen to see what outlives the game.
class ScratchDb {
 public:
  explicit ScratchDb(const std::filesystem::path& file) : file_(file) { reopen(); }
  ~ScratchDb() { sqlite3_close(db_); }
  void reopen() {
    sqlite3_close(db_);
    db_ = nullptr;
    sqlite3_open(file_.c_str(), &db_);
  }
  void close() {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  sqlite3* get() const { return db_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
};

struct Shown {
  NotificationRecord record;
  NotificationChannel channel;
};

class RecordingPresenter final : public NotificationPresenter {
 public:
  void present(const NotificationRecord& n, const NotificationChannel& c) override { shown.push_back({n, c}); }
  std::vector<Shown> shown;
};

inline DebugLog quiet_log() {
  DebugLog log;
  log.set_echo(false);
  return log;
}

inline bool log_has(const DebugLog& log, const std::string& needle) {
  for (const auto& l : log.lines())
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

inline std::string all_lines(const DebugLog& log) {
  std::string out;
  for (const auto& l : log.lines()) out += l.text + "\n";
  return out;
}

inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace qv::test
