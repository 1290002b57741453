// How `quivorn` starts the window's program: the headless commands never load the window,
// sound, image or font libraries, and the game itself gets them all from the program that has them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/PresentationCommands.h"

namespace qv::app {

namespace {
constexpr const char* kWindowProgram = "quivorn-window";
}

int hand_over_to_window(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::vector<std::filesystem::path> candidates;
  if (!ec) {
    candidates.push_back(self.parent_path() / kWindowProgram);
    candidates.push_back(self.parent_path().parent_path() / "libexec" / "quivorn" / kWindowProgram);
  }
  std::string tried;
  int why = ENOENT;
  for (const auto& path : candidates) {
    if (!std::filesystem::exists(path, ec)) continue;
    const std::string p = path.string();
    execv(p.c_str(), argv);  // returns only on failure
    why = errno;
    tried = p;
  }
  if (tried.empty()) {
    tried = candidates.empty() ? std::string(kWindowProgram) : candidates.front().string();
  }
  std::fprintf(stderr, "quivorn: cannot start the game's window program %s: %s\n", tried.c_str(), std::strerror(why));
  return 1;
}

}  // namespace qv::app
