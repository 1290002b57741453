// The game's pictures are SVG files that SDL2_image rasterises with its small built-in parser.
// That parser skips what it does not know without a word, so a picture can load and still miss
// half of itself; these tests load every file the way the game does and also hold the files to
// the subset the parser draws.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An empty path means QV_CONTENT_DIR is unset; svg_files and the first test both check for that
// before using it.
fs::path art_dir() {
  const char* dir = std::getenv("QV_CONTENT_DIR");
  return dir == nullptr ? fs::path() : fs::path(dir) / "art";
}

// Gives an empty list, not an error, when the directory is unset or missing. A test that only
// loops over the result then passes without checking a file, so the loading test asserts that the
// list is not empty.
std::vector<fs::path> svg_files() {
  std::vector<fs::path> files;
  const fs::path dir = art_dir();
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes failures come out in the same order
  // on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode keeps offsets in the text equal to byte offsets on disk, which the check on the
// position of "<svg" relies on. A file that cannot be opened reads as an empty string, and
// root_tag then finds nothing in it.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string shown(const fs::path& path) { return fs::relative(path, art_dir()).generic_string(); }

// The root <svg ...> tag, or nothing when the file has none.
std::optional<std::string> root_tag(const std::string& text) {
  const auto start = text.find("<svg");
  if (start == std::string::npos) return std::nullopt;
  const auto end = text.find('>', start);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(start, end - start + 1);
}

// Accepts whole numbers with or without px: width="64" and width="64px" both give 64, while "64.5"
// and "100%" give nothing. The leading \s stops "width" from matching inside "stroke-width". The
// name goes into the pattern unescaped, so it must hold no regex characters.
std::optional<int> px_attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "\\s*=\\s*\"([0-9]+)(px)?\"");
  std::smatch m;
  if (!std::regex_search(tag, m, pattern)) return std::nullopt;
  return std::stoi(m[1].str());
}

TEST(ArtFiles, EveryPictureTheGameNamesIsThere) {
  ASSERT_FALSE(art_dir().empty()) << "QV_CONTENT_DIR is not set";
  const char* const names[] = {
      "hero/head.svg", "hero/torso.svg", "hero/upper_arm.svg", "hero/fore_arm.svg",
      "hero/back_arm.svg", "hero/bow.svg", "hero/leg_front.svg", "hero/leg_back.svg",
      "hero/quiver.svg", "hero_sprite/body.svg", "hero_sprite/arm.svg",
      "grulk.svg", "grulk_dead.svg", "blood.svg", "splash.svg", "arrow.svg", "missile.svg",
      "box.svg", "barrel.svg", "blast.svg", "flame.svg", "spark.svg", "smoke.svg",
      "button.svg", "button_pressed.svg", "light_off.svg", "light_on.svg", "door.svg",
      "portal.svg", "portal_exit.svg", "wall.svg", "floor.svg", "platform.svg", "lift.svg",
      "branch.svg", "leaf.svg", "background.svg", "map_background.svg", "menu_background.svg",
      "ui/window.svg", "ui/panel_small.svg", "ui/button_green.svg", "ui/button_blue.svg",
      "ui/button_red.svg", "ui/button_pressed.svg", "ui/button_disabled.svg",
      "ui/star_full.svg", "ui/star_empty.svg", "ui/stars_0.svg", "ui/stars_1.svg",
      "ui/stars_2.svg", "ui/stars_3.svg", "ui/lock.svg", "ui/laddoo.svg", "ui/coin_panel.svg",
      "ui/level_button.svg", "ui/level_button_locked.svg", "ui/arrows_0.svg", "ui/arrows_1.svg",
      "ui/arrows_2.svg", "ui/arrows_3.svg", "ui/arrows_4.svg", "ui/arrows_5.svg",
      "ui/icon_retry.svg", "ui/icon_map.svg", "ui/icon_next.svg", "ui/icon_play.svg",
      "ui/icon_pause.svg", "ui/icon_back.svg", "ui/icon_settings.svg", "ui/icon_sound_on.svg",
      "ui/icon_sound_off.svg", "ui/icon_music_on.svg", "ui/icon_music_off.svg", "ui/icon_ad.svg",
      "ui/hand.svg", "ui/close.svg",
  };
  // EXPECT rather than ASSERT, so one run lists every missing picture.
  for (const char* name : names) {
    EXPECT_TRUE(fs::is_regular_file(art_dir() / name)) << "missing picture " << name;
  }
}

TEST(ArtFiles, EveryPictureLoadsAtItsDeclaredSizeWithOpaquePixels) {
  const auto files = svg_files();
  ASSERT_FALSE(files.empty()) << "no .svg files under " << art_dir();
  for (const auto& file : files) {
    SCOPED_TRACE(shown(file));
    const auto tag = root_tag(read_text(file));
    // An ASSERT ends the whole test, so the files sorted after a failing one are not checked in
    // that run.
    ASSERT_TRUE(tag.has_value()) << "no <svg> root tag";
    const auto width = px_attribute(*tag, "width");
    const auto height = px_attribute(*tag, "height");
    ASSERT_TRUE(width && height) << "width and height must be whole pixels on the root tag";

    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A fixed 32-bit format puts alpha in the top byte whatever format the loader returned. The
    // result is a separate surface, so the loaded one can be freed before the result is checked.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr) << SDL_GetError();
    EXPECT_EQ(argb->w, *width);
    EXPECT_EQ(argb->h, *height);

    long opaque = 0;
    for (int y = 0; y < argb->h; ++y) {
      // Rows are stepped by pitch, in bytes, because a row may be padded beyond w * 4.
      const auto* bytes = static_cast<const Uint8*>(argb->pixels) + y * argb->pitch;
      const auto* row = reinterpret_cast<const Uint32*>(bytes);
      for (int x = 0; x < argb->w; ++x) {
        // Only full alpha counts: 0xFF102030 >> 24 is 0xFF, but a half-transparent 0x80102030
        // gives 0x80 and is passed over.
        if ((row[x] >> 24) == 0xFF) ++opaque;
      }
    }
    SDL_FreeSurface(argb);
    EXPECT_GT(opaque, 0) << "the picture draws nothing opaque";
  }
}

// Works on the file's text with regexes, without loading the picture, so markup inside an XML
// comment is matched too.
TEST(ArtFiles, EveryPictureKeepsToWhatTheRasteriserDraws) {
  // Elements the parser drops silently, and references it cannot follow.
  const std::regex unsupported(
      R"(<\s*(text|tspan|filter|mask|clipPath|style|image|use|pattern|symbol|marker|foreignObject|font)\b)");
  // href="#a" and url(#a) pass; href="b.svg" is caught. The \s in the last class stops the regex
  // from backtracking onto the space in "url( #a)" and reporting it.
  const std::regex outside_reference(R"((href\s*=\s*"[^#])|(url\(\s*[^#\s]))");
  // A gradient in bounding-box units reads plain numbers as pixels, so 0..1 fractions paint the
  // whole shape in the last stop's colour; only percentages mean a share of the box there.
  const std::regex gradient_tag(R"(<(linearGradient|radialGradient)\b[^>]*>)");
  // Group 1 is the attribute's name and group 2 its value. The backslash before the last quote
  // matters: without it, the )" there would end the raw string early.
  const std::regex coordinate(R"(\s(x1|y1|x2|y2|cx|cy|r|fx|fy)\s*=\s*"([^"]*)\")");

  for (const auto& file : svg_files()) {
    SCOPED_TRACE(shown(file));
    const std::string text = read_text(file);
    const auto tag = root_tag(text);
    ASSERT_TRUE(tag.has_value());
    // IMG_Load recognises an SVG by finding "<svg" in the first 4096 bytes.
    EXPECT_LT(text.find("<svg"), 4096u - 4u) << "the <svg> tag starts too late to be recognised";
    EXPECT_NE(tag->find("viewBox"), std::string::npos) << "no viewBox";

    std::smatch m;
    // regex_search stops at the first match, so each file reports at most one unsupported element
    // at a time.
    if (std::regex_search(text, m, unsupported)) ADD_FAILURE() << "uses unsupported <" << m[1] << ">";
    if (std::regex_search(text, m, outside_reference)) ADD_FAILURE() << "refers outside the file: " << m.str();

    const std::sregex_iterator end;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), gradient_tag); it != end; ++it) {
      // The inner iterator points into this string, so it must be a named copy that outlives the
      // loop.
      const std::string gradient = it->str();
      // In user space plain numbers are correct. A gradient that names no units defaults to the
      // bounding box and is checked below.
      if (gradient.find("userSpaceOnUse") != std::string::npos) continue;
      for (auto c = std::sregex_iterator(gradient.begin(), gradient.end(), coordinate); c != end; ++c) {
        const std::string value = (*c)[2].str();
        // "50%" passes; "0.5", "0" and an empty value fail. Coordinates the tag leaves out are not
        // reported.
        EXPECT_TRUE(!value.empty() && value.back() == '%')
            << "gradient coordinate " << (*c)[1] << "=\"" << value << "\" must be a percentage in "
            << gradient;
      }
    }
  }
}

}  // namespace
