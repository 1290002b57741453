#pragma once
// A posed, animated skeleton on a scene object: the hero drawn from bones instead of one
// picture. It holds the shared SkeletonData named by its `skeleton` field, its own
// SkeletonInstance and AnimationState, and one colour per slot group (each hero's scheme).
//
// When it runs:
//  - on_create builds the instance and the animation state, checks the tints against the
//    skeleton's slots (unknown names are logged) and starts `animation` on track 0.
//  - Game code may set bone poses and queue animations in any hook; they show at the next
//    advance.
//  - advance(dt) runs once per frame in the late phase, from the SkeletonSystem, with the frame's
//    game delta times `time_scale` (a global time scale of 0 holds the skeleton): tracks advance,
//    completion handlers run (they may queue animations and change game state), the skeleton is
//    posed and its world transforms computed. Bone world positions read during the frame steps
//    are therefore those of the last pose update, the previous frame's.
//  - The render system draws the slots every frame through the main camera, with the world's
//    sorting, after the SkeletonSystem has fed them.
// A runtime set up without a SkeletonSystem gets one from the first actor's frame step (the
// frame phase, when no system is being run, so adding one there is safe).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonFile.h"
#include "platform/skeleton/SkeletonInstance.h"
#include "platform/skeleton/SkeletonPlacement.h"
#include "platform/skeleton/SlotTint.h"

namespace qv {

struct FedSprite;

class SkeletonActor : public Component {
 public:
  SkeletonFile skeleton;
  std::vector<SlotTint> tints;
  std::string animation;  // played on track 0 when created; empty plays nothing
  bool loop = true;
  float time_scale = 1.0f;  // animation seconds per game second; 0 holds the pose
  int sorting_order = 0;

  static void describe(TypeBuilder<SkeletonActor>& t);

  // False when the content named no skeleton: every call below then does nothing and returns
  // nullptr / an empty value.
  bool ready() const { return instance_ != nullptr; }
  SkeletonInstance* instance() { return instance_.get(); }
  const SkeletonInstance* instance() const { return instance_.get(); }
  AnimationState* state() { return state_.get(); }
  const AnimationState* state() const { return state_.get(); }

  SkeletonBone* find_bone(std::string_view name);
  // The owner's transform as the skeleton's placement in the world.
  SkeletonPlacement placement() const;
  // A world point in skeleton units: the owner's inverse transform, then divided by the
  // skeleton's scale (y negated for a y-down file). Empty when a zero scale leaves no way back.
  std::optional<Vec2> world_to_units(Vec2 world) const;
  // A bone's world position from the last pose update.
  Vec2 bone_world_position(const SkeletonBone& bone) const;

  // The animation calls. Each returns the new entry (set its mix, time scale, sprite switch
  // and completion handler at once) or nullptr when refused; refusals are logged.
  PlayEntry* set_animation(int track, std::string_view name, bool looping);
  PlayEntry* add_animation(int track, std::string_view name, bool looping, float delay);
  PlayEntry* add_empty_animation(int track, float mix_duration, float delay);

  // Advances the tracks by dt game seconds (times time_scale), then poses the skeleton.
  void advance(double dt);
  // The visible slots, back to front, tinted, in world units.
  void append_sprites(std::vector<FedSprite>& out) const;
  Color slot_color(int slot) const;

  void on_create() override;
  // Installs the SkeletonSystem when the runtime has none.
  void on_frame() override;

 private:
  void report(const std::string& message) const;
  std::unique_ptr<SkeletonInstance> instance_;
  std::unique_ptr<AnimationState> state_;
  std::vector<Color> slot_colors_;  // per slot of the skeleton
};

}  // namespace qv
