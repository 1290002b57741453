#pragma once
// Where the owner object puts its skeleton in the scene: the owner's world position, rotation
// and scale. Converts between skeleton space and the scene's world.

#include <optional>

#include "platform/skeleton/Affine2.h"

namespace qv {

struct SkeletonPlacement {
  Vec2 position;
  float rotation = 0.0f;  // degrees
  Vec2 scale{1.0f, 1.0f};

  Affine2 transform() const { return Affine2::place(position, rotation, scale); }
  Vec2 to_world(Vec2 skeleton_point) const { return transform().apply(skeleton_point); }
  // Empty when the owner is scaled to nothing and no point maps back.
  std::optional<Vec2> to_skeleton(Vec2 world_point) const {
    const auto inv = transform().inverse();
    if (!inv) return std::nullopt;
    return inv->apply(world_point);
  }
};

}  // namespace qv
