#pragma once
// Level scenes are named "Level" followed by the level number in decimal ("Level7"). These
// helpers read a number back from such a name without trusting it: a scene named otherwise
// gives no number instead of a wrong one.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace qv::game {

inline constexpr std::string_view kLevelPrefix = "Level";

// The number after the first five characters, when they are all decimal digits ("Level07" is
// 7); nothing for "Level", "Level7b", "Demo" or a number beyond an int.
inline std::optional<int> level_number(std::string_view scene_name) {
  if (scene_name.size() <= kLevelPrefix.size()) return std::nullopt;
  const std::string_view digits = scene_name.substr(kLevelPrefix.size());
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size() || value < 0) return std::nullopt;
  return value;
}

inline std::string level_scene_name(int number) { return std::string(kLevelPrefix) + std::to_string(number); }

}  // namespace qv::game
