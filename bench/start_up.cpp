// Whole-process start-up of the game's programs, side by side with a bare program that links
// Box2D (bench/bare): `quivorn --version` (target: at most 2 times the bare program) and
// `quivorn sim --scene index --until 0` (at most 3 times), each the median of 15 runs, the three
// launched in turn so they share whatever the machine is doing.
//
// With a display ($DISPLAY), also the game's first frame on screen after `quivorn` is launched,
// drawn by SDL's software renderer (target: 150 ms): a first launch (no store, an empty art
// cache) and a returning player's (the store and the art cache a first launch left), median of
// 7 launches each.
// The time runs from the launch to the game's log line saying the first frame was presented.
// Run the release build:
//   build/release/bench/bench_start_up            (Xvfb :1 & DISPLAY=:1 ... for the window rows)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
constexpr int kWindowRuns = 7;
constexpr double kVersionLimit = 2.0, kSimLimit = 3.0, kFirstFrameLimitMs = 150.0;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::vector<char*> c_args(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (auto& a : args) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

// Launches and waits; milliseconds from the launch to the exit, or none when it failed.
std::optional<double> run_ms(std::vector<std::string> args) {
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  auto argv = c_args(args);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (err != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Launches the game and reads its log on stderr until the first frame is on screen; then asks
// it to close as the window manager would. Milliseconds from the launch to that line.
std::optional<double> first_frame_ms(const std::string& app, const fs::path& home, const fs::path& cache) {
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return std::nullopt;
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&io, pipe_fd[1], 2);
  posix_spawn_file_actions_addclose(&io, pipe_fd[0]);
  std::vector<std::string> args = {app, "-v", "--store", (home / "prefs.sqlite").string()};
  auto argv = c_args(args);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("XDG_CACHE_HOME=", 0) != 0 && kv.rfind("XDG_DATA_HOME=", 0) != 0 && kv.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
        kv.rfind("SDL_RENDER_DRIVER=", 0) != 0)
      env.push_back(kv);
  }
  env.push_back("XDG_CACHE_HOME=" + cache.string());
  // The window's remembered size and fullscreen switch live here: never the developer's own.
  env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
  env.push_back("XDG_DATA_HOME=" + (home / "data").string());
  env.push_back("SDL_RENDER_DRIVER=software");
  auto envp = c_args(env);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&io);
  close(pipe_fd[1]);
  if (err != 0) {
    close(pipe_fd[0]);
    return std::nullopt;
  }
  std::optional<double> ms;
  std::string text;
  const auto deadline = start + std::chrono::seconds(20);
  while (!ms && Clock::now() < deadline) {
    pollfd p{pipe_fd[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(pipe_fd[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.find("Window: first frame on screen") != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  kill(pid, SIGTERM);
  // Drained while it shuts down, so it never blocks on a full pipe.
  for (char buf[4096]; read(pipe_fd[0], buf, sizeof buf) > 0;) {
  }
  close(pipe_fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ms) std::fprintf(stderr, "bench_start_up: no first frame from %s:\n%s\n", app.c_str(), text.substr(0, 2000).c_str());
  return ms;
}

}  // namespace

int main() {
  const std::string app = QV_APP_PATH, bare = QV_BARE_PATH;
  const std::string content = QV_CONTENT_DIR_DEFAULT;
  std::vector<double> t_bare, t_version, t_sim;
  for (int i = 0; i < kRuns; ++i) {
    const auto b = run_ms({bare});
    const auto v = run_ms({app, "--version"});
    const auto s = run_ms({app, "sim", "-q", "--content", content, "--scene", "index", "--until", "0"});
    if (!b || !v || !s) {
      std::fprintf(stderr, "bench_start_up: a program failed to run (%s, %s)\n", bare.c_str(), app.c_str());
      return 2;
    }
    t_bare.push_back(*b);
    t_version.push_back(*v);
    t_sim.push_back(*s);
  }
  const double mb = median(t_bare), mv = median(t_version), ms = median(t_sim);
  bool ok = true;
  std::printf("| program | median of %d (ms) | ratio to the bare program | target |\n|:---|---:|---:|:---|\n", kRuns);
  std::printf("| bare program linking Box2D | %.2f | 1.00 | |\n", mb);
  auto row = [&](const char* what, double t, double limit) {
    const double ratio = t / mb;
    ok = ok && ratio <= limit;
    std::printf("| `%s` | %.2f | %.2f | ≤ %.0f× %s |\n", what, t, ratio, limit, ratio <= limit ? "" : "MISSED");
  };
  row("quivorn --version", mv, kVersionLimit);
  row("quivorn sim --scene index --until 0", ms, kSimLimit);

  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("\n(no $DISPLAY: the first window frame is not measured)\n");
    return ok ? 0 : 1;
  }
  char pattern[] = "/tmp/qv-start-up-XXXXXX";
  if (!mkdtemp(pattern)) return 2;
  const fs::path root = pattern;
  std::vector<double> cold, warm;
  for (int i = 0; i < kWindowRuns; ++i) {
    const fs::path home = root / ("cold" + std::to_string(i));
    fs::create_directories(home);
    if (auto t = first_frame_ms(app, home, home / "cache")) cold.push_back(*t);
  }
  // A returning player: the store, the window's memory and the art cache the first launch left.
  for (int i = 0; i < kWindowRuns; ++i)
    if (auto t = first_frame_ms(app, root / "cold0", root / "cold0" / "cache")) warm.push_back(*t);
  std::error_code ec;
  fs::remove_all(root, ec);
  if (cold.size() != kWindowRuns || warm.size() != kWindowRuns) {
    std::fprintf(stderr, "bench_start_up: the game's window did not show its first frame every time\n");
    return 2;
  }
  const double mc = median(cold), mw = median(warm);
  std::printf("\n| first window frame after launch (software renderer) | median of %d (ms) | target |\n|:---|---:|:---|\n", kWindowRuns);
  std::printf("| first launch (art cache cold) | %.0f | |\n", mc);
  std::printf("| a returning player's (art cache warm) | %.0f | ≤ %.0f ms %s |\n", mw, kFirstFrameLimitMs, mw <= kFirstFrameLimitMs ? "" : "MISSED");
  ok = ok && mw <= kFirstFrameLimitMs;
  return ok ? 0 : 1;
}
