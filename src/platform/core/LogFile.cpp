/*
 * Appends stamped lines to a file and counts their bytes in size_, so write can decide on rotation
 * without asking the file system. open must succeed first: while file_ is null, write drops its
 * lines.
 */
#include "platform/core/LogFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

LogFile::~LogFile() { close(); }

void LogFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::string LogFile::open(const fs::path& path, uintmax_t max_bytes, int keep) {
  close();
  path_ = path;
  max_bytes_ = max_bytes > 0 ? max_bytes : kDefaultMaxBytes;
  keep_ = keep < 0 ? 0 : keep;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const uintmax_t existing = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  if (!ec && existing >= max_bytes_) rotate();
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) return "cannot write the log file " + path.string() + ": " + std::strerror(errno);
  size_ = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
  if (ec) size_ = 0;
  return {};
}

void LogFile::rotate() {
  // open calls this with the file closed and opens it itself afterwards; write needs it reopened
  // here.
  const bool was_open = file_ != nullptr;
  close();
  std::error_code ec;
  auto numbered = [this](int n) { return fs::path(path_.string() + "." + std::to_string(n)); };
  if (keep_ == 0) {
    fs::remove(path_, ec);
  } else {
    fs::remove(numbered(keep_), ec);
    // Runs from the highest number down so no rename lands on a file still to be moved: with keep_
    // at 3, .2 becomes .3, then .1 becomes .2.
    for (int n = keep_ - 1; n >= 1; --n)
      if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
    fs::rename(path_, numbered(1), ec);
  }
  size_ = 0;
  if (was_open) file_ = std::fopen(path_.c_str(), "a");
}

void LogFile::write(double game_time, std::string_view text) {
  if (!file_) return;
  char stamp[32];
  const int n = std::snprintf(stamp, sizeof stamp, "[%10.3f] ", game_time);
  const size_t stamp_len = n > 0 ? static_cast<size_t>(n) : 0;
  // An empty file accepts a line longer than the whole bound, since rotating would not make it
  // fit. The added 1 is the newline.
  if (size_ > 0 && size_ + stamp_len + text.size() + 1 > max_bytes_) {
    rotate();
    if (!file_) return;
  }
  std::fwrite(stamp, 1, stamp_len, file_);
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
  size_ += stamp_len + text.size() + 1;
}

}  // namespace qv
