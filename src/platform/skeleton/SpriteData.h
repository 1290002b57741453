#pragma once
// A picture a slot can show, placed in its bone's frame.

#include <string>

#include "platform/core/Vec2.h"

namespace qv {

struct SpriteData {
  std::string name;      // unique within its slot; animations switch to it by this name
  std::string path;      // content path of the picture, "art/hero/bow.svg"
  Vec2 offset;           // where the picture's centre sits in the bone's frame, skeleton units
  float rotation = 0.0f; // degrees, relative to the bone
  Vec2 size{1.0f, 1.0f}; // drawn width and height, skeleton units
};

}  // namespace qv
