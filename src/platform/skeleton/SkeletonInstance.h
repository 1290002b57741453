#pragma once
// One posed copy of a skeleton, e.g. the hero in a level. Holds every bone's pose, each slot's
// shown sprite and each aim's mix; update_world() turns the pose into world transforms.
//
// A frame runs: game code sets poses (the aim bone), AnimationState::update(dt) and apply(),
// then update_world(); world positions read afterwards are those of this frame. Reading them
// before update_world() gives the previous frame's, by design: the game reads "the last pose".

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonBone.h"
#include "platform/skeleton/SkeletonData.h"

namespace qv {

class SkeletonInstance {
 public:
  // Starts in the setup pose with world transforms already computed. `data` must not be null.
  explicit SkeletonInstance(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& shared_data() const { return data_; }

  std::vector<SkeletonBone>& bones() { return bones_; }
  const std::vector<SkeletonBone>& bones() const { return bones_; }
  // nullptr when the skeleton has no bone of that name.
  SkeletonBone* find_bone(std::string_view name);
  const SkeletonBone* find_bone(std::string_view name) const;

  // The instance's scale starts as the file's; a negative x mirrors the skeleton to face left.
  Vec2 scale() const { return scale_; }
  bool set_scale(Vec2 s);
  bool y_down() const { return data_->y_down(); }
  // The scale skeleton units are multiplied by, y negated for a y-down file.
  Vec2 effective_scale() const { return {scale_.x, data_->y_down() ? -scale_.y : scale_.y}; }
  // Skeleton units <-> skeleton space. Empty when a zero scale leaves no way back.
  Vec2 from_units(Vec2 units) const;
  std::optional<Vec2> to_units(Vec2 skeleton_point) const;

  // -1 when hidden, or when there is no such slot.
  int shown_sprite(int slot) const {
    return slot >= 0 && slot < static_cast<int>(slots_.size()) ? slots_[static_cast<std::size_t>(slot)] : -1;
  }
  // `sprite` -1 hides the slot. Out-of-range values are refused.
  bool show_sprite(int slot, int sprite);
  bool show_sprite(std::string_view slot, std::string_view sprite);

  // 0 for an unknown aim.
  float aim_mix(int aim) const {
    return aim >= 0 && aim < static_cast<int>(aim_mix_.size()) ? aim_mix_[static_cast<std::size_t>(aim)] : 0.0f;
  }
  // Mix 0..1; refused outside that range or for an unknown aim.
  bool set_aim_mix(std::string_view aim, float mix);

  // Every bone and slot back to the setup pose.
  void reset_to_setup();
  // Only the bones and slots some animation keys; the rest keep what game code set.
  void reset_animated_to_setup();

  // Computes every bone's world transform from the current pose, then solves the aims in file
  // order. Aims never write the pose, so the result depends on this frame's pose only.
  void update_world();

 private:
  const Affine2& parent_world(int bone) const;
  void compute_world(int bone);
  // How far (degrees) `bone` must turn so that `tip`'s x axis line passes through `target`.
  std::optional<float> turn_toward(int bone, int tip, Vec2 target) const;
  void turn(int bone, float degrees);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<SkeletonBone> bones_;
  std::vector<int> slots_;
  std::vector<float> aim_mix_;
  std::vector<float> applied_rotation_;  // pose rotation plus this frame's aim turns
  Vec2 scale_;
  Affine2 root_;
};

}  // namespace qv
