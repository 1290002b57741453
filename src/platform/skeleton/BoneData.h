#pragma once
// One bone of a skeleton as the file sets it up: its setup pose relative to its parent.

#include <string>

#include "platform/core/Vec2.h"

namespace qv {

struct BoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones(); -1 only for the root
  Vec2 position;    // in the parent's frame, skeleton units
  float rotation = 0.0f;  // degrees, counter-clockwise in the parent's frame
  Vec2 scale{1.0f, 1.0f};
};

}  // namespace qv
