#pragma once
// A place in the draw order that shows at most one of its sprites, carried by a bone.

#include <string>
#include <vector>

#include "platform/skeleton/SpriteData.h"

namespace qv {

struct SlotData {
  std::string name;
  int bone = 0;
  std::vector<SpriteData> sprites;
  int setup_sprite = -1;  // index into sprites, -1 when the slot starts hidden
};

}  // namespace qv
