#pragma once
// A picture (or, without a sprite, a flat colour) filling its element's rectangle. With
// `preserve_aspect` the picture keeps its shape and is centred in the rectangle. It takes the
// pointer (blocks the game's aiming, see UiInputSystem) unless `catches_pointer` is off.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class UiPicture : public Component {
 public:
  SpriteRef sprite;
  Color color;
  bool preserve_aspect = false;
  bool catches_pointer = true;

  static void describe(TypeBuilder<UiPicture>& t) {
    t.field("sprite", &UiPicture::sprite)
        .field("color", &UiPicture::color)
        .field("preserve_aspect", &UiPicture::preserve_aspect)
        .field("catches_pointer", &UiPicture::catches_pointer);
  }
};

}  // namespace qv
