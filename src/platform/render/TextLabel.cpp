/*
 * Lists TextLabel's fields for the type builder and supplies the codecs that turn alignment names
 * in JSON into enum values. Both codecs pass their own name table to one shared lookup. They stand
 * above describe() because a specialisation must be declared before the first use that would
 * instantiate it.
 */
#include "platform/render/TextLabel.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/TypeRegistry.h"

namespace qv {

// The alignments' names; only TextLabel's fields take them, so their codecs live with its
// description rather than in every file that draws or sets a label.
namespace detail {
// Matches exactly, case included, and returns a setter for the value found. The names passed over
// are gathered on the way, so a miss can report the full list: "centre" for a TextAlign fails with
// "centre" is not one of left, center, right.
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
    // The central value is called "middle" here, so "center" is refused for a vertical alignment.
    static const std::pair<const char*, TextVerticalAlign> names[] = {
        {"top", TextVerticalAlign::top}, {"middle", TextVerticalAlign::middle}, {"bottom", TextVerticalAlign::bottom}};
    return detail::named_value(j, p, cx, names);
  }
};

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
  t.field("text", &TextLabel::text)
      .field("font_size", &TextLabel::font_size)
      .field("color", &TextLabel::color)
      .field("bold", &TextLabel::bold)
      .field("wrap", &TextLabel::wrap)
      .field("align", &TextLabel::align)
      .field("vertical_align", &TextLabel::vertical_align)
      .field("catches_pointer", &TextLabel::catches_pointer);
}

}  // namespace qv
