/*
 * Keeps database files whole on disk through renames and fsync. A damaged database leaves under a
 * free name together with its side files, and a copy is written to a temporary, synced, and then
 * renamed over its target. replace_with and move_aside both end in sync_directory, because the
 * rename itself lives in the folder and not in the file. Failures come back as text in the
 * caller's error string, except in sync_directory, which gives up silently.
 */
#include "platform/store/StoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace qv::store_files {

namespace fs = std::filesystem;

namespace {

fs::path with_suffix(const fs::path& file, const std::string& suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

// Looks at the name itself without following a symbolic link, so a dangling link counts as present
// and its name is not reused. A status that cannot be read counts as absent.
bool present(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// Reads errno, so call it right after the failing call and before a close() that could overwrite
// the value.
std::string errno_text(const std::string& what, const fs::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

std::vector<fs::path> side_files(const fs::path& db) {
  return {with_suffix(db, "-wal"), with_suffix(db, "-shm"), with_suffix(db, "-journal")};
}

std::optional<fs::path> move_aside(const fs::path& file, std::string& error) {
  constexpr int kMaxAsideNames = 100000;
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    const fs::path aside = with_suffix(file, ".damaged-" + std::to_string(n));
    // A number is free only if the main name and its three side names are all unused. A lone
    // "x.damaged-1-wal" therefore pushes "x" on to "x.damaged-2", so that old log never ends up
    // beside another database.
    bool taken = present(aside);
    for (const auto& side : side_files(aside)) taken = taken || present(side);
    if (taken) continue;

    // The main file first: once it is gone, a later open sees orphaned side files and moves
    // them too, so a kill between the renames never pairs an old log with a new file.
    std::error_code ec;
    if (present(file)) {
      fs::rename(file, aside, ec);
      if (ec) {
        error = "cannot rename " + file.string() + " to " + aside.string() + ": " + ec.message();
        return std::nullopt;
      }
    }
    // Both lists come from side_files(), so index i has the same suffix in each.
    const auto from = side_files(file);
    const auto to = side_files(aside);
    for (size_t i = 0; i < from.size(); ++i) {
      if (!present(from[i])) continue;
      fs::rename(from[i], to[i], ec);
      if (ec) {
        error = "cannot rename " + from[i].string() + " to " + to[i].string() + ": " + ec.message();
        return std::nullopt;
      }
    }
    sync_directory(file.parent_path());
    return aside;
  }
  error = "no free name of the form " + file.string() + ".damaged-N";
  return std::nullopt;
}

bool sync_file(const fs::path& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno_text("cannot open", file);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = errno_text("cannot sync", file);
  ::close(fd);
  return ok;
}

void sync_directory(const fs::path& folder) {
  // A bare file name has an empty parent_path(), which means the current folder.
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems refuse fsync on a folder; the rename is then as safe as they make it.
  ::fsync(fd);
  ::close(fd);
}

// The temporary must already be synced, or a power cut could leave the target's name on incomplete
// contents. If the rename fails, the target keeps its old contents.
bool replace_with(const fs::path& temporary, const fs::path& target, std::string& error) {
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    error = "cannot rename " + temporary.string() + " to " + target.string() + ": " + ec.message();
    return false;
  }
  sync_directory(target.parent_path());
  return true;
}

bool copy_durably(const fs::path& from, const fs::path& to, std::string& error) {
  const fs::path temporary = with_suffix(to, ".tmp");
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = errno_text("cannot open", from);
    return false;
  }
  // O_TRUNC drops whatever an earlier interrupted copy left under this name.
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    error = errno_text("cannot create", temporary);
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  while (ok) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno_text("cannot read", from);
      ok = false;
      break;
    }
    if (got == 0) break;
    // write() may take less than asked: if 40000 of 65536 bytes go out, the next call starts at
    // offset 40000 with 25536 left.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        error = errno_text("cannot write", temporary);
        ok = false;
        // Leaves the inner loop only; ok being false then ends the outer one.
        break;
      }
      done += put;
    }
  }
  if (ok && ::fsync(out) != 0) {
    error = errno_text("cannot sync", temporary);
    ok = false;
  }
  ::close(out);
  ::close(in);
  if (!ok) {
    std::error_code ec;
    fs::remove(temporary, ec);  // our own half-made copy; the source is untouched
    return false;
  }
  return replace_with(temporary, to, error);
}

}  // namespace qv::store_files
