/*
 * Build-tree paths are the starting values, an installed share folder replaces both together, and
 * the environment is applied last so it wins.
 */
#include "app/DataDirs.h"

#include <cstdlib>
#include <system_error>

namespace qv::app {

DataDirs find_data_dirs(const std::filesystem::path& program) {
  namespace fs = std::filesystem;
  DataDirs d;
  d.content = fs::path(QV_SOURCE_DIR) / "content";
  d.generated = QV_GENERATED_DIR;
  if (!program.empty()) {
    std::error_code ec;
    const fs::path share = (program.parent_path() / QV_DATA_FROM_BIN).lexically_normal();
    // With ec, a failed lookup counts as not installed instead of throwing.
    if (fs::is_regular_file(share / "content" / "build.json", ec)) {
      d.content = share / "content";
      d.generated = share / "generated";
      d.installed = true;
    }
  }
  // Leaves generated and installed as they were.
  if (const char* dir = std::getenv("QUIVORN_CONTENT"); dir && *dir) d.content = dir;
  return d;
}

DataDirs data_dirs() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty path skips the installed lookup.
  return find_data_dirs(ec ? std::filesystem::path{} : self);
}

}  // namespace qv::app
