#pragma once
// The one way the game reads a JSON file: content, the build list, house ads, input timelines
// and recordings, skeletons, sound recipes and the player's settings all come through here.
//
// A file is read up to a size cap that fits its kind (a read never grows past it, so a device
// or a runaway file cannot exhaust memory), nesting is bounded while the text is read (so nothing
// that walks the value afterwards can exhaust the stack), and every error (syntax, invalid UTF-8,
// a number too large for a double) becomes one ContentError naming the file, the JSON path where
// reading stopped, and the line and column. A well-formed text takes a quick reader of our own
// (JsonReader.h); only a text it does not take goes through nlohmann's parser, which says where.
// Numbers that come out of here are always finite; each reader still checks its own ranges.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv {

struct JsonLimits {
  std::size_t max_bytes = 0;
  int max_depth = 64;
  // Two equal keys in one object: nlohmann keeps the last and drops the first silently.
  bool refuse_duplicate_keys = false;
  // Messages never quote the file's text (settings may hold a key): only where and what.
  bool quote_text = true;
  // "a content file", "a timeline": the size message names the kind.
  std::string_view kind = "a JSON file";
};

namespace json_limits {
inline constexpr std::size_t kMiB = 1024 * 1024;
// Scenes, templates, pieces, the build list, the house-ads list: the largest shipped scene is
// about a quarter of a megabyte.
inline const JsonLimits content{4 * kMiB, 64, false, true, "a content file"};
// Input timelines and recordings: an hour of play recorded at 60 frames a second fits easily.
inline const JsonLimits timeline{16 * kMiB, 64, false, true, "an input timeline"};
inline const JsonLimits skeleton{8 * kMiB, 64, true, true, "a skeleton"};
inline const JsonLimits sound_recipe{1 * kMiB, 64, false, true, "a sound recipe"};
inline const JsonLimits settings{1 * kMiB, 64, false, false, "a settings file"};
}  // namespace json_limits

// Reads at most limits.max_bytes of a file. Throws ContentError (shown_as, "/", what).
std::string read_text_file(const std::filesystem::path& file, const std::string& shown_as, const JsonLimits& limits);

// Parses text under the limits. Throws ContentError naming shown_as and the JSON path.
nlohmann::json parse_json_text(std::string_view text, const std::string& shown_as, const JsonLimits& limits);

// read_text_file, then parse_json_text.
nlohmann::json read_json_file(const std::filesystem::path& file, const std::string& shown_as, const JsonLimits& limits);

// "/events/3/t" for a path of keys and indices: '~' and '/' in keys escaped as a JSON pointer.
std::string json_pointer_escape(std::string_view key);

}  // namespace qv
