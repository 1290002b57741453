/*
 * Ties a skeleton file to a scene object: it poses the skeleton over time and hands out its
 * visible slots as tinted sprites. on_create() builds the instance and the animation state, or
 * leaves both empty when no file is set, which the later calls check for. advance() moves the
 * tracks, poses the bones and computes world transforms in that order, and append_sprites() reads
 * the outcome.
 */
#include "platform/skeleton/SkeletonActor.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteFeed.h"
#include "platform/skeleton/SkeletonSystem.h"
#include "platform/skeleton/SpriteDraw.h"

namespace qv {

void SkeletonActor::describe(TypeBuilder<SkeletonActor>& t) {
  t.field("skeleton", &SkeletonActor::skeleton)
      .field("tints", &SkeletonActor::tints)
      .field("animation", &SkeletonActor::animation)
      .field("loop", &SkeletonActor::loop)
      .field("time_scale", &SkeletonActor::time_scale)
      .field("sorting_order", &SkeletonActor::sorting_order);
}

void SkeletonActor::report(const std::string& message) const {
  runtime().log().write("SkeletonActor on " + object().path() + ": " + message);
}

void SkeletonActor::on_create() {
  if (skeleton.empty()) {
    report("no skeleton file is set; nothing is drawn or animated");
    return;
  }
  // Both get the same data object, since AnimationState::apply() refuses a skeleton built from
  // another one.
  instance_ = std::make_unique<SkeletonInstance>(skeleton.data);
  state_ = std::make_unique<AnimationState>(skeleton.data, [this](const std::string& m) { report(m); });

  const SkeletonData& data = *skeleton.data;
  // Slots that no tint names keep the default Color; where two tints name one slot, the later one
  // wins.
  slot_colors_.assign(data.slots().size(), Color{});
  for (const SlotTint& tint : tints) {
    for (const std::string& slot : tint.slots) {
      const int i = data.find_slot(slot);
      if (i < 0) {
        report("tint \"" + tint.group + "\" names slot \"" + slot + "\", which " + skeleton.path + " does not have");
        continue;
      }
      slot_colors_[static_cast<size_t>(i)] = tint.color;
    }
  }
  if (!std::isfinite(time_scale) || time_scale < 0.0f) {
    report("time_scale must be a number of at least 0; 1 is used");
    time_scale = 1.0f;
  }
  if (!animation.empty()) {
    // An unknown start animation is only logged: the actor stays usable and shows the setup pose.
    if (data.find_animation(animation))
      state_->play(0, animation, loop);
    else
      report("animation \"" + animation + "\" is not in " + skeleton.path);
  }
  // The first frame shows the start pose, not the setup pose.
  advance(0.0);
}

void SkeletonActor::on_frame() {
  if (!runtime().system<SkeletonSystem>()) install_skeleton_system(runtime());
}

SkeletonBone* SkeletonActor::find_bone(std::string_view name) { return instance_ ? instance_->find_bone(name) : nullptr; }

SkeletonPlacement SkeletonActor::placement() const {
  const SceneObject& o = object();
  return SkeletonPlacement{o.position(), o.rotation(), o.lossy_scale()};
}

std::optional<Vec2> SkeletonActor::world_to_units(Vec2 world) const {
  if (!instance_) return std::nullopt;
  const auto local = placement().to_skeleton(world);
  if (!local) return std::nullopt;
  return instance_->to_units(*local);
}

Vec2 SkeletonActor::bone_world_position(const SkeletonBone& bone) const { return placement().to_world(bone.world_position()); }

PlayEntry* SkeletonActor::set_animation(int track, std::string_view name, bool looping) {
  return state_ ? state_->play(track, name, looping) : nullptr;
}

PlayEntry* SkeletonActor::add_animation(int track, std::string_view name, bool looping, float delay) {
  return state_ ? state_->queue(track, name, looping, delay) : nullptr;
}

PlayEntry* SkeletonActor::add_empty_animation(int track, float mix_duration, float delay) {
  return state_ ? state_->queue_fade_out(track, mix_duration, delay) : nullptr;
}

void SkeletonActor::advance(double dt) {
  if (!state_) return;
  // time_scale is a public field that can change after on_create() checked it; update() reports
  // and skips a negative or non-finite step, and the pose is still applied.
  state_->update(static_cast<float>(dt * static_cast<double>(time_scale)));
  // A completion handler may have removed this object; it still lives until the frame's end.
  state_->apply(*instance_);
  // World transforms follow from the local values apply() has just written, so this comes last.
  instance_->update_world();
}

Color SkeletonActor::slot_color(int slot) const {
  // An index outside the list, such as the negative one find_slot() gives for an unknown name,
  // yields the default Color.
  return slot >= 0 && slot < static_cast<int>(slot_colors_.size()) ? slot_colors_[static_cast<size_t>(slot)] : Color{};
}

void SkeletonActor::append_sprites(std::vector<FedSprite>& out) const {
  if (!instance_) return;
  const SkeletonData& data = instance_->data();
  for (const SpriteDraw& d : list_sprites(*instance_, placement())) {
    FedSprite s;
    s.path = std::string(d.path);
    s.position = d.position;
    s.rotation = d.rotation;
    s.size = d.size;
    s.flip_y = d.flip;
    s.color = slot_color(data.find_slot(d.slot));
    // The slots share one sorting_order, so it does not tell them apart; their order is the one
    // list_sprites() gives, kept by appending.
    s.sorting_order = sorting_order;
    out.push_back(std::move(s));
  }
}

}  // namespace qv
