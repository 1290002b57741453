/*
 * Turns a notification into one run of notify-send, or into one line on the fallback stream. The
 * constructor looks the program up once, and present() tries it for each notification through
 * run_program(), which blocks the calling thread until the program exits or the time limit passes.
 * Any result but a clean exit with code 0 leads to the fallback line.
 */
#include "platform/services/DesktopNotifier.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace qv {

namespace {

// Long enough for a desktop service to answer, short enough that a hung one barely delays the
// start of the game.
constexpr auto program_timeout = std::chrono::seconds(3);

std::filesystem::path find_on_path(const std::string& path_list, const std::string& name) {
  size_t start = 0;
  // With <= the part after the last colon is visited too: "/a:/b" gives "/a", then "/b", and then
  // start is 4, past the size of 3.
  while (start <= path_list.size()) {
    size_t end = path_list.find(':', start);
    if (end == std::string::npos) end = path_list.size();
    const std::string dir = path_list.substr(start, end - start);
    start = end + 1;
    // An empty entry means the current folder; never run a program from there.
    if (dir.empty() || dir.front() != '/') continue;
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// One line on a terminal: control characters would break it or move the cursor.
std::string one_line(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return out;
}

const char* urgency(int importance) {
  if (importance >= 4) return "--urgency=critical";
  if (importance <= 2) return "--urgency=low";
  return "--urgency=normal";
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::ostream& fallback, std::string path_list, std::filesystem::path icon_dir)
    : fallback_(fallback), program_(find_on_path(path_list, "notify-send")), icon_dir_(std::move(icon_dir)) {}

std::string DesktopNotifier::icon_path(const std::string& name) const {
  // Refusing slashes and a leading dot keeps the lookup directly inside icon_dir_.
  if (icon_dir_.empty() || name.empty() || name.find('/') != std::string::npos || name.front() == '.') return {};
  for (const char* ext : {".png", ".svg"}) {
    const auto p = icon_dir_ / (name + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return std::filesystem::absolute(p, ec).string();
  }
  return {};
}

bool DesktopNotifier::run_program(const NotificationRecord& n, const NotificationChannel& channel) {
  std::vector<std::string> args{program_.string(), "--app-name=Quivorn", urgency(channel.importance)};
  const std::string icon = icon_path(n.large_icon.empty() ? n.small_icon : n.large_icon);
  if (!icon.empty()) args.push_back("--icon=" + icon);
  // Everything after "--" is text, even a title that starts with a dash.
  args.push_back("--");
  args.push_back(n.title.empty() ? "Quivorn" : n.title);
  args.push_back(n.text);
  // Pointers are taken only once args is complete, since a later push_back could move the strings
  // and leave them dangling. The null entry ends the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child gets /dev/null for input, output and errors, so it can't read from the game's
  // terminal or write to it.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;

  const auto deadline = std::chrono::steady_clock::now() + program_timeout;
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child still runs, which leads on to the deadline test and a 10
    // ms sleep.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return false;
    // After the kill, a blocking waitpid collects the child so that no zombie stays behind.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DesktopNotifier::present(const NotificationRecord& n, const NotificationChannel& channel) {
  if (!program_.empty() && run_program(n, channel)) return;
  fallback_ << "Quivorn notification (" << one_line(channel.name.empty() ? channel.id : channel.name)
            << "): " << one_line(n.title) << " - " << one_line(n.text) << '\n';
  fallback_.flush();
}

}  // namespace qv
