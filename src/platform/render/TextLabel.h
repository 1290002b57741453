#pragma once
// A line (or lines) of text in its element's rectangle, in DejaVu Sans. Game code sets `text`
// whenever it likes; the picture of the text is made again only when the text, its size, its
// colour (apart from alpha) or its rectangle's width change. `font_size` is in canvas units.
// Long text wraps at the rectangle's width when `wrap` is on; "\n" always breaks a line.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Vec2.h"

namespace qv {

enum class TextAlign { left, center, right };
enum class TextVerticalAlign { top, middle, bottom };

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

  static void describe(TypeBuilder<TextLabel>& t);
};

}  // namespace qv
