#pragma once
// What the renderer needs to draw a posed skeleton: one record per visible slot, back to front.

#include <string_view>
#include <vector>

#include "platform/skeleton/Affine2.h"
#include "platform/skeleton/SkeletonInstance.h"
#include "platform/skeleton/SkeletonPlacement.h"

namespace qv {

struct SpriteDraw {
  // Views into the SkeletonData, valid while it lives.
  std::string_view slot;
  std::string_view sprite;
  std::string_view path;  // content path of the picture

  // Maps the picture's unit square, centred on the origin with +x to its right edge and +y to
  // its top edge, onto the world. Exact for any pose, shears included.
  Affine2 transform;
  // The same, taken apart for a renderer that draws rotated rectangles:
  Vec2 position;          // world position of the picture's centre
  float rotation = 0.0f;  // degrees, counter-clockwise, of the picture's x axis
  Vec2 size;              // drawn width and height in world units, always positive
  Vec2 scale;             // size divided by the sprite's size in the file: the bones' own scaling
  bool flip = false;      // mirror the picture top to bottom before rotating it
};

// Uses the world transforms of the skeleton's last update_world(); hidden slots are left out.
std::vector<SpriteDraw> list_sprites(const SkeletonInstance& skeleton, const SkeletonPlacement& placement = {});

}  // namespace qv
