/*
 * Folds names and file contents into one running hash: first each entry the library has compiled,
 * in the order it lists them, then the skeleton files in sorted order. The result therefore
 * depends on what was compiled beforehand, which is why scene_fingerprint starts with a new
 * library and compiles a single scene. File dates and the folder's location do not enter into it.
 */
#include "game/ContentFingerprint.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/ContentLibrary.h"

namespace qv::game {

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a: enough to tell one version of a level's files from another.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
  std::string hex() const {
    std::ostringstream s;
    s << std::hex << std::setw(16) << std::setfill('0') << h;
    return s.str();
  }
};

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string content_fingerprint(const ContentLibrary& library) {
  const fs::path& root = library.root();
  Fnv f;
  for (const std::string& name : library.compiled_names()) {
    f.add(name);
    f.add(file_text(root / (name + ".json")));
  }
  std::vector<fs::path> skeletons;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "skeletons", ec))
    if (entry.path().extension() == ".json") skeletons.push_back(entry.path());
  // Directory iteration has no fixed order; without sorting, the same files could give different
  // fingerprints on two machines.
  std::sort(skeletons.begin(), skeletons.end());
  for (const auto& p : skeletons) {
    f.add(p.filename().string());
    f.add(file_text(p));
  }
  return "fnv1a64:" + f.hex();
}

std::string scene_fingerprint(const TypeRegistry& registry, const fs::path& content_dir, std::string_view scene) {
  ContentLibrary library(registry, content_dir);
  library.scene(scene);
  return content_fingerprint(library);
}

}  // namespace qv::game
