#pragma once
// The kinds of content values the physics components take. Their codecs, which check each value
// when the content file is compiled (so a shape the physics engine would abort on is a
// ContentError naming the file and the field instead), are in PhysicsCodecs.h.
//
//   Bounded<Range>     a number from Range::min to Range::max         0.4
//   BoxSize            [width, height], each at least 0.01            [2, 0.2]
//   PolygonPoints      3 to 8 points [x, y] around a convex outline   [[0, 0], [1, 0], [0, 1]]
//   ChainPoints        2 or more points; repeat the first to close    [[0, 0], [4, 0], [4, 3]]
//   LayerNumber        a collision layer from 0 to 15                 3
//   LayerSet           collision layers as an array of numbers        [0, 1, 5]

#include <cstdint>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

// The limits come as a type, not as two float template arguments, which clang 14 does not take:
//   struct DensityRange { static constexpr float min = 0.0f, max = 100000.0f; };
template <class Range>
struct Bounded {
  static constexpr float min = Range::min;
  static constexpr float max = Range::max;
  float value = min;
};

struct BoxSize {
  float width = 1.0f;
  float height = 1.0f;
};

struct PolygonPoints {
  std::vector<Vec2> points;
};

struct ChainPoints {
  std::vector<Vec2> points;
};

struct LayerNumber {
  int value = 0;
};

struct LayerSet {
  uint16_t bits = 0xFFFF;
};

}  // namespace qv
