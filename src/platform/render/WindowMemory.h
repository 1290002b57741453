#pragma once
// The window's size and fullscreen state between runs, in a small JSON file of the user's
// config folder ($XDG_CONFIG_HOME/quivorn/window.json, else ~/.config/quivorn/window.json):
//   {"width": 1280, "height": 720, "fullscreen": false}
// A missing file gives the defaults; a damaged one gives the defaults and a message naming the
// file and what is wrong, and is replaced on the next save. Saving writes a new file and renames
// it over the old, so a crash never leaves half a file.

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

struct WindowPlacement {
  static constexpr int kMinSide = 320;
  static constexpr int kMaxSide = 16384;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

class WindowMemory {
 public:
  // The file in the user's config folder, or nothing when neither XDG_CONFIG_HOME nor HOME is set.
  static std::optional<std::filesystem::path> default_file();

  // `message` is set when the file exists but cannot be used.
  static WindowPlacement load(const std::filesystem::path& file, std::string& message);
  // False, with the reason in `message`, when the file cannot be written.
  static bool save(const std::filesystem::path& file, const WindowPlacement& placement, std::string& message);
};

}  // namespace qv
