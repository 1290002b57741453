#pragma once
// A line (or lines) of text in its element's rectangle, in DejaVu Sans. Game code sets `text`
// whenever it likes; the picture of the text is made again only when the text, its size, its
// colour (apart from alpha) or its rectangle's width change. `font_size` is in canvas units.
// Long text wraps at the rectangle's width when `wrap` is on; "\n" always breaks a line.

#include <string>

#include "platform/core/TypeRegistry.h"

namespace qv {

enum class TextAlign { left, center, right };
enum class TextVerticalAlign { top, middle, bottom };

namespace detail {
template <class E, size_t N>
Setter<E> named_value(const json& j, const std::string& p, CompileContext& cx, const std::pair<const char*, E> (&names)[N]) {
  if (!j.is_string()) wrong_kind(cx, p, "a name", j);
  const auto s = j.get<std::string>();
  std::string allowed;
  for (const auto& [n, v] : names) {
    if (s == n) return constant_setter(v);
    allowed += (allowed.empty() ? "" : ", ") + std::string(n);
  }
  cx.fail(p, "\"" + s + "\" is not one of " + allowed);
  throw std::logic_error("unreachable");  // fail() always throws
}
}  // namespace detail

template <>
struct FieldCodec<TextAlign> {
  static constexpr const char* kind = "alignment";
  static Setter<TextAlign> compile(const json& j, const std::string& p, CompileContext& cx) {
    static const std::pair<const char*, TextAlign> names[] = {{"left", TextAlign::left}, {"center", TextAlign::center}, {"right", TextAlign::right}};
    return detail::named_value(j, p, cx, names);
  }
};

template <>
struct FieldCodec<TextVerticalAlign> {
  static constexpr const char* kind = "alignment";
  static Setter<TextVerticalAlign> compile(const json& j, const std::string& p, CompileContext& cx) {
    static const std::pair<const char*, TextVerticalAlign> names[] = {
        {"top", TextVerticalAlign::top}, {"middle", TextVerticalAlign::middle}, {"bottom", TextVerticalAlign::bottom}};
    return detail::named_value(j, p, cx, names);
  }
};

class TextLabel : public Component {
 public:
  std::string text;
  float font_size = 36.0f;
  Color color;
  bool bold = false;
  bool wrap = true;
  TextAlign align = TextAlign::center;
  TextVerticalAlign vertical_align = TextVerticalAlign::middle;
  bool catches_pointer = false;

  static void describe(TypeBuilder<TextLabel>& t) {
    t.field("text", &TextLabel::text)
        .field("font_size", &TextLabel::font_size)
        .field("color", &TextLabel::color)
        .field("bold", &TextLabel::bold)
        .field("wrap", &TextLabel::wrap)
        .field("align", &TextLabel::align)
        .field("vertical_align", &TextLabel::vertical_align)
        .field("catches_pointer", &TextLabel::catches_pointer);
  }
};

}  // namespace qv
