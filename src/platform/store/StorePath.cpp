/*
 * Works out where the store, the log and the replays live from a flag, environment variables and
 * the home folder. Only default_store_path touches the disk, by creating the parent folder; the
 * other two just compose a path.
 */
#include "platform/store/StorePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite";

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path home_folder() {
  // An unset or empty HOME falls through to the user database, and after that to the current
  // folder.
  if (auto home = env("HOME"); !home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry, so found has to be checked as well.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return fs::current_path();
}

fs::path chosen_path(std::string_view flag_value) {
  std::string given(flag_value);
  if (given.empty()) given = env("QUIVORN_STORE");
  if (!given.empty()) {
    fs::path path(given);
    std::error_code ec;
    if (fs::is_directory(path, ec)) path /= kFileName;
    return path;
  }
  // One test covers an unset, an empty and a relative variable, since none of them gives an
  // absolute path.
  if (fs::path xdg(env("XDG_DATA_HOME")); xdg.is_absolute()) return xdg / "quivorn" / kFileName;
  return home_folder() / ".local" / "share" / "quivorn" / kFileName;
}

}  // namespace

fs::path default_log_path() {
  if (fs::path xdg(env("XDG_STATE_HOME")); xdg.is_absolute()) return xdg / "quivorn" / "quivorn.log";
  return home_folder() / ".local" / "state" / "quivorn" / "quivorn.log";
}

fs::path default_replay_dir() {
  if (fs::path xdg(env("XDG_DATA_HOME")); xdg.is_absolute()) return xdg / "quivorn" / "replays";
  return home_folder() / ".local" / "share" / "quivorn" / "replays";
}

fs::path default_store_path(std::string_view flag_value) {
  const fs::path path = chosen_path(flag_value);
  // A bare file name such as "my.sqlite" has no parent, so there is no folder to create.
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
  }
  return path;
}

}  // namespace qv
