#pragma once
// The keys and gamepad controls the game reads, with the names the input timeline and content
// use for them. The pad's names are those of a standard game controller layout (south face
// button "a", east "b"...), so the same name means the same place on every make of pad.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class Key { space, enter, escape, tab, up, down, left, right, shift, p };
enum class PadButton { a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright };
enum class PadAxis { leftx, lefty, rightx, righty, lefttrigger, righttrigger };

// Which hands the player used last: prompts and the focus ring follow it.
enum class InputDevice { pointer, keyboard, gamepad };

inline constexpr std::array<std::string_view, 10> kKeyNames = {"space", "enter", "escape", "tab", "up", "down", "left", "right", "shift", "p"};
inline constexpr std::array<std::string_view, 15> kPadButtonNames = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
inline constexpr std::array<std::string_view, 6> kPadAxisNames = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// One prompt in the words of each device: "Tap to close", "Press Enter to close", "Press A to
// close". Prompts show the one of the device the player used last.
struct DeviceWords {
  std::string pointer, keyboard, gamepad;
  const std::string& pick(InputDevice d) const { return d == InputDevice::keyboard ? keyboard : d == InputDevice::gamepad ? gamepad : pointer; }
};

template <class E, size_t N>
std::optional<E> control_from_name(std::string_view name, const std::array<std::string_view, N>& names) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

template <size_t N>
std::string control_names(const std::array<std::string_view, N>& names) {
  std::string out;
  for (auto n : names) out += (out.empty() ? "\"" : ", \"") + std::string(n) + "\"";
  return out;
}

inline std::optional<Key> key_from_name(std::string_view n) { return control_from_name<Key>(n, kKeyNames); }
inline std::optional<PadButton> pad_button_from_name(std::string_view n) { return control_from_name<PadButton>(n, kPadButtonNames); }
inline std::optional<PadAxis> pad_axis_from_name(std::string_view n) { return control_from_name<PadAxis>(n, kPadAxisNames); }

}  // namespace qv
