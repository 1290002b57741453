#include "platform/render/WindowMemory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace qv {

namespace fs = std::filesystem;

std::optional<fs::path> WindowMemory::default_file() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "quivorn" / "window.json";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "quivorn" / "window.json";
  return std::nullopt;
}

WindowPlacement WindowMemory::load(const fs::path& file, std::string& message) {
  WindowPlacement p;
  std::error_code ec;
  if (!fs::exists(file, ec)) return p;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  auto bad = [&](const std::string& what) {
    message = file.string() + ": " + what + "; using the default window size";
    return WindowPlacement{};
  };
  if (doc.is_discarded()) return bad("not valid JSON");
  if (!doc.is_object()) return bad("expected an object {\"width\", \"height\", \"fullscreen\"}");
  for (const char* side : {"width", "height"}) {
    if (!doc.contains(side)) return bad(std::string("no \"") + side + "\"");
    const auto& v = doc[side];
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
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}}.dump(2) << "\n";
    if (!out.flush()) {
      message = "cannot write " + tmp.string();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    message = "cannot replace " + file.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace qv
