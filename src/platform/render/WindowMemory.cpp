/*
 * Finds, reads and writes the window's saved placement, reporting trouble through `message`.
 * `load` is all or nothing: it parses the document, then checks each field, and the first failure
 * discards whatever was read before it. `save` writes the same three keys `load` looks for, so a
 * key renamed in one must be renamed in the other.
 */
#include "platform/render/WindowMemory.h"

#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/ContentError.h"
#include "platform/core/FileOutput.h"
#include "platform/core/JsonFile.h"

namespace qv {

namespace fs = std::filesystem;

std::optional<fs::path> WindowMemory::default_file() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative value counts as unset, so "conf" falls through to HOME rather than
  // depending on the working directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "quivorn" / "window.json";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "quivorn" / "window.json";
  return std::nullopt;
}

WindowPlacement WindowMemory::load(const fs::path& file, std::string& message) {
  WindowPlacement p;
  std::error_code ec;
  // With an error code passed, a failed lookup does not throw; it counts as a missing file and
  // leaves `message` untouched.
  if (!fs::exists(file, ec)) return p;
  auto bad = [&](const std::string& what) {
    message = file.string() + ": " + what + "; using the default window size";
    return WindowPlacement{};
  };
  nlohmann::json doc;
  try {
    doc = read_json_file(file, file.string(), json_limits::settings);
  } catch (const ContentError& e) {
    message = e.in_words() + "; using the default window size";
    return WindowPlacement{};
  }
  if (!doc.is_object()) return bad("expected an object {\"width\", \"height\", \"fullscreen\"}");
  for (const char* side : {"width", "height"}) {
    if (!doc.contains(side)) return bad(std::string("no \"") + side + "\"");
    const auto& v = doc[side];
    // The type test comes first because `get` throws on a string. Reading 64 bits lets the range
    // test refuse 4294968576, which narrowed to a 32-bit int would pass as 1280.
    if (!v.is_number_integer() || v.get<int64_t>() < WindowPlacement::kMinSide || v.get<int64_t>() > WindowPlacement::kMaxSide)
      return bad(std::string("\"") + side + "\" must be a whole number of pixels from " + std::to_string(WindowPlacement::kMinSide) +
                 " to " + std::to_string(WindowPlacement::kMaxSide));
  }
  p.width = doc["width"].get<int>();
  p.height = doc["height"].get<int>();
  if (doc.contains("fullscreen")) {
    if (!doc["fullscreen"].is_boolean()) return bad("\"fullscreen\" must be true or false");
    p.fullscreen = doc["fullscreen"].get<bool>();
  }
  return p;
}

bool WindowMemory::save(const fs::path& file, const WindowPlacement& p, std::string& message) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    message = "cannot make " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  const std::string text =
      nlohmann::json{{"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}}.dump(2) + "\n";
  return write_file_whole(file, text, message);
}

}  // namespace qv
