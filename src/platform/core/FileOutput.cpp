/*
 * Writes output so that a regular file holds either its old content or all of the new. The bytes
 * go to a temporary file beside the target, are synced, and are then renamed over it. Devices and
 * pipes are written directly and folders are refused. Failures return false with a message.
 */
#include "platform/core/FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace qv {

namespace {

std::string failure(const std::string& what, const std::filesystem::path& file, int code) {
  return what + " " + file.string() + ": " + std::strerror(code);
}

// write() may take only part: if 4 of 10 bytes go out, the loop continues with the other 6. `code`
// is set only on failure.
bool write_all(int fd, std::string_view bytes, int& code) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      code = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

void sync_folder(const std::filesystem::path& file) {
  // A bare name such as "out.json" has an empty parent, which means the current folder.
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // refused by some file systems; the rename is then as safe as they make it
  ::close(fd);
}

}  // namespace

// Staying in the same folder keeps the rename within one file system, which rename requires.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
  std::filesystem::path out = file;
  out += ".tmp-" + std::to_string(::getpid());
  return out;
}

bool write_file_whole(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  struct stat st {};
  // Renaming over a device or pipe would replace it with a plain file, so these are written in
  // place.
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      error = "cannot write " + file.string() + ": it is a folder";
      return false;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = failure("cannot open", file, errno);
      return false;
    }
    int code = 0;
    bool ok = write_all(fd, bytes, code);
    if (::close(fd) != 0 && ok) {
      code = errno;
      ok = false;
    }
    if (!ok) error = failure("cannot write", file, code);
    return ok;
  }

  const std::filesystem::path temporary = temporary_beside(file);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = failure("cannot write", file, errno);
    return false;
  }
  int code = 0;
  bool ok = write_all(fd, bytes, code);
  // Synced before the rename, or a crash could leave the final name on incomplete data.
  if (ok && ::fsync(fd) != 0) {
    code = errno;
    ok = false;
  }
  // close() can report a late write error, but an earlier error is kept.
  if (::close(fd) != 0 && ok) {
    code = errno;
    ok = false;
  }
  std::error_code ec;
  if (!ok) {
    error = failure("cannot write", file, code);
    std::filesystem::remove(temporary, ec);
    return false;
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // The message is built first because the removal below overwrites `ec`.
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  sync_folder(file);
  return true;
}

bool write_stream_whole(std::FILE* stream, std::string_view bytes, std::string& error) {
  const size_t put = std::fwrite(bytes.data(), 1, bytes.size(), stream);
  // fwrite may only fill the buffer, so success also needs the flush.
  const bool ok = put == bytes.size() && std::fflush(stream) == 0 && !std::ferror(stream);
  if (!ok) error = std::string("cannot write the output: ") + std::strerror(errno ? errno : EIO);
  return ok;
}

}  // namespace qv
