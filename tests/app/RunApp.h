#pragma once
// Runs the quivorn executable the way a player's shell would, for the tests of its commands.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace qv::test {

struct AppRun {
  int code = -1;  // the exit code; -1 when the program died of a signal
  std::string out;
};

// Any command line, through the shell; stdout is kept.
inline AppRun run_shell(const std::string& cmd) {
  AppRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `args` are already shell-quoted where needed; stderr is dropped.
inline AppRun run_app(const std::string& args) { return run_shell(std::string("'") + QV_APP_PATH + "' " + args + " 2>/dev/null"); }

// The same, keeping what the program says on stderr (in `out`) and dropping stdout.
inline AppRun run_app_errors(const std::string& args) { return run_shell(std::string("'") + QV_APP_PATH + "' " + args + " 2>&1 >/dev/null"); }

}  // namespace qv::test
