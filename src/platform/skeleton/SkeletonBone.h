#pragma once
// One bone of a SkeletonInstance: its current pose (set by animations or by game code) and its
// world transform from the instance's last update_world(). Owned by the instance; a pointer to
// it stays valid for the instance's whole life.

#include <cmath>
#include <string>

#include "platform/skeleton/Affine2.h"
#include "platform/skeleton/BoneData.h"

namespace qv {

class SkeletonBone {
 public:
  SkeletonBone(const BoneData& data, int index)
      : data_(&data), index_(index), position_(data.position), rotation_(data.rotation), scale_(data.scale) {}

  const std::string& name() const { return data_->name; }
  int index() const { return index_; }
  int parent() const { return data_->parent; }
  const BoneData& setup() const { return *data_; }

  // The pose, in the parent's frame. Setters refuse non-finite values and keep the old pose,
  // so a bad conversion upstream cannot poison the skeleton. They take effect at the next
  // update_world(); an animation applied afterwards overrides the channels it keys.
  Vec2 local_position() const { return position_; }
  bool set_local_position(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    position_ = p;
    return true;
  }
  float rotation() const { return rotation_; }
  bool set_rotation(float degrees) {
    if (!std::isfinite(degrees)) return false;
    rotation_ = degrees;
    return true;
  }
  Vec2 scale() const { return scale_; }
  bool set_scale(Vec2 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    scale_ = s;
    return true;
  }
  void reset_to_setup() {
    position_ = data_->position;
    rotation_ = data_->rotation;
    scale_ = data_->scale;
  }

  // Skeleton space (the owner's local frame), as of the last update_world(), aims included.
  const Affine2& world_transform() const { return world_; }
  Vec2 world_position() const { return world_.origin(); }
  float world_rotation() const { return world_.rotation(); }

 private:
  friend class SkeletonInstance;
  const BoneData* data_;
  int index_;
  Vec2 position_;
  float rotation_;
  Vec2 scale_;
  Affine2 world_;
};

}  // namespace qv
