#pragma once
// The debug log kept on disk for a player's session: one line per log line, stamped with the game
// time, in a file that is rotated when it grows past its bound (file -> file.1 -> file.2, the
// oldest dropped), so a long-lived install never holds more than (keep + 1) x max_bytes of log.
//
// A file that cannot be opened or written is reported once through `open`'s message and the log
// then goes nowhere; the game plays on.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

class LogFile {
 public:
  static constexpr uintmax_t kDefaultMaxBytes = 1u << 20;
  static constexpr int kDefaultKeep = 2;

  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens `path` for appending (creating its folder), rotating first when it is already past
  // the bound. Returns an empty string, or what went wrong (naming the path).
  std::string open(const std::filesystem::path& path, uintmax_t max_bytes = kDefaultMaxBytes, int keep = kDefaultKeep);
  bool is_open() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

  // Appends "[game seconds] text" and flushes, so the lines before a crash are on disk.
  void write(double game_time, std::string_view text);

 private:
  void rotate();
  void close();
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  uintmax_t max_bytes_ = kDefaultMaxBytes;
  uintmax_t size_ = 0;
  int keep_ = kDefaultKeep;
};

}  // namespace qv
