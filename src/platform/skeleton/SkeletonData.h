#pragma once
// A loaded skeleton: bones, slots in draw order, aims and animations. Immutable and shared by
// every instance and animation state built from it; only SkeletonReader makes one, after it
// has checked the whole file, so a SkeletonData is never half-built.
//
// Spaces: "skeleton units" are the file's own coordinates (the root bone's parent frame).
// "Skeleton space" is the owner object's local frame: skeleton units times the skeleton's
// scale, with y negated when the file's y axis points down. Bone world transforms live there.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/AimData.h"
#include "platform/skeleton/Animation.h"
#include "platform/skeleton/BoneData.h"
#include "platform/skeleton/SlotData.h"

namespace qv {

class SkeletonData {
 public:
  // Both throw SkeletonError naming `shown_name` (the path itself when empty) and the JSON path.
  static std::shared_ptr<const SkeletonData> load_file(const std::filesystem::path& path,
                                                       std::string shown_name = {});
  static std::shared_ptr<const SkeletonData> parse(std::string_view json_text,
                                                   std::string shown_name);

  // The name the file was loaded under, for messages.
  const std::string& source() const { return source_; }
  Vec2 scale() const { return scale_; }
  bool y_down() const { return y_down_; }

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  const std::vector<AimData>& aims() const { return aims_; }
  const std::vector<Animation>& animations() const { return animations_; }

  // -1 / nullptr when there is no such name.
  int find_bone(std::string_view name) const;
  int find_slot(std::string_view name) const;
  int find_aim(std::string_view name) const;
  int find_sprite(int slot, std::string_view name) const;
  const Animation* find_animation(std::string_view name) const;

  // Every bone, parents before children.
  const std::vector<int>& update_order() const { return update_order_; }
  // The bone and everything below it, parents before children.
  const std::vector<int>& subtree(int bone) const { return subtrees_[static_cast<std::size_t>(bone)]; }
  // Whether any animation keys this channel; only those are returned to the setup pose before
  // animations are applied, so a bone the game drives itself keeps what the game set.
  bool rotation_animated(int bone) const { return rotation_animated_[static_cast<std::size_t>(bone)]; }
  bool position_animated(int bone) const { return position_animated_[static_cast<std::size_t>(bone)]; }
  bool sprite_animated(int slot) const { return sprite_animated_[static_cast<std::size_t>(slot)]; }

 private:
  friend class SkeletonReader;
  SkeletonData() = default;
  // Fills the lookups and derived tables once every list is in place.
  void index();

  std::string source_;
  Vec2 scale_{1.0f, 1.0f};
  bool y_down_ = false;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<AimData> aims_;
  std::vector<Animation> animations_;

  std::map<std::string, int, std::less<>> bone_index_, slot_index_, aim_index_, animation_index_;
  std::vector<int> update_order_;
  std::vector<std::vector<int>> subtrees_;
  std::vector<bool> rotation_animated_, position_animated_, sprite_animated_;
};

}  // namespace qv
