#include "platform/skeleton/SkeletonInstance.h"

#include <cmath>
#include <stdexcept>

namespace qv {

namespace {

float wrap_degrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

SkeletonInstance::SkeletonInstance(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("SkeletonInstance needs skeleton data");
  bones_.reserve(data_->bones().size());
  for (std::size_t i = 0; i < data_->bones().size(); ++i) bones_.emplace_back(data_->bones()[i], static_cast<int>(i));
  for (const SlotData& s : data_->slots()) slots_.push_back(s.setup_sprite);
  for (const AimData& a : data_->aims()) aim_mix_.push_back(a.mix);
  applied_rotation_.assign(bones_.size(), 0.0f);
  scale_ = data_->scale();
  update_world();
}

SkeletonBone* SkeletonInstance::find_bone(std::string_view name) {
  const int i = data_->find_bone(name);
  return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

const SkeletonBone* SkeletonInstance::find_bone(std::string_view name) const {
  const int i = data_->find_bone(name);
  return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

bool SkeletonInstance::set_scale(Vec2 s) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
  scale_ = s;
  return true;
}

Vec2 SkeletonInstance::from_units(Vec2 units) const { return Affine2::scaling(effective_scale()).apply(units); }

std::optional<Vec2> SkeletonInstance::to_units(Vec2 skeleton_point) const {
  const auto inv = Affine2::scaling(effective_scale()).inverse();
  if (!inv) return std::nullopt;
  return inv->apply(skeleton_point);
}

bool SkeletonInstance::show_sprite(int slot, int sprite) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return false;
  const auto count = static_cast<int>(data_->slots()[static_cast<std::size_t>(slot)].sprites.size());
  if (sprite < -1 || sprite >= count) return false;
  slots_[static_cast<std::size_t>(slot)] = sprite;
  return true;
}

bool SkeletonInstance::show_sprite(std::string_view slot, std::string_view sprite) {
  const int s = data_->find_slot(slot);
  if (s < 0) return false;
  const int p = data_->find_sprite(s, sprite);
  return p >= 0 && show_sprite(s, p);
}

bool SkeletonInstance::set_aim_mix(std::string_view aim, float mix) {
  const int a = data_->find_aim(aim);
  if (a < 0 || !(mix >= 0.0f && mix <= 1.0f)) return false;
  aim_mix_[static_cast<std::size_t>(a)] = mix;
  return true;
}

void SkeletonInstance::reset_to_setup() {
  for (SkeletonBone& b : bones_) b.reset_to_setup();
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i] = data_->slots()[i].setup_sprite;
}

void SkeletonInstance::reset_animated_to_setup() {
  for (SkeletonBone& b : bones_) {
    if (data_->rotation_animated(b.index())) b.rotation_ = b.setup().rotation;
    if (data_->position_animated(b.index())) b.position_ = b.setup().position;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (data_->sprite_animated(static_cast<int>(i))) slots_[i] = data_->slots()[i].setup_sprite;
}

const Affine2& SkeletonInstance::parent_world(int bone) const {
  const int p = bones_[static_cast<std::size_t>(bone)].parent();
  return p < 0 ? root_ : bones_[static_cast<std::size_t>(p)].world_;
}

void SkeletonInstance::compute_world(int bone) {
  SkeletonBone& b = bones_[static_cast<std::size_t>(bone)];
  b.world_ = parent_world(bone) * Affine2::place(b.position_, applied_rotation_[static_cast<std::size_t>(bone)], b.scale_);
}

void SkeletonInstance::update_world() {
  root_ = Affine2::scaling(effective_scale());
  for (const int b : data_->update_order()) {
    applied_rotation_[static_cast<std::size_t>(b)] = bones_[static_cast<std::size_t>(b)].rotation_;
    compute_world(b);
  }
  for (std::size_t a = 0; a < data_->aims().size(); ++a) {
    const AimData& aim = data_->aims()[a];
    const float mix = aim_mix_[a];
    if (mix <= 0.0f) continue;
    const Vec2 target = bones_[static_cast<std::size_t>(aim.target)].world_.origin();
    if (aim.chain.size() == 2) {
      if (const auto d = turn_toward(aim.chain[0], aim.tip, target)) turn(aim.chain[0], *d * aim.share * mix);
      if (const auto d = turn_toward(aim.chain[1], aim.tip, target)) turn(aim.chain[1], *d * mix);
    } else if (const auto d = turn_toward(aim.chain[0], aim.tip, target)) {
      turn(aim.chain[0], *d * mix);
    }
  }
}

void SkeletonInstance::turn(int bone, float degrees) {
  applied_rotation_[static_cast<std::size_t>(bone)] += degrees;
  for (const int b : data_->subtree(bone)) compute_world(b);
}

// Works in the bone's parent frame, where turning the bone is a plain rotation about its local
// position. Affine maps keep lines and their order, so "the tip's axis passes through the
// target" found there holds in skeleton space too, even under mirrors and uneven scales.
std::optional<float> SkeletonInstance::turn_toward(int bone, int tip, Vec2 target) const {
  const auto inv = parent_world(bone).inverse();
  if (!inv) return std::nullopt;
  const Affine2& tip_world = bones_[static_cast<std::size_t>(tip)].world_;
  const Vec2 pivot = bones_[static_cast<std::size_t>(bone)].position_;
  const Vec2 p = inv->apply(tip_world.origin()) - pivot;
  const Vec2 t = inv->apply(target) - pivot;
  const Vec2 axis = inv->apply_vector(tip_world.x_axis());
  const float axis_len = axis.length();
  if (axis_len < 1e-9f || t.sqr_length() < 1e-12f) return std::nullopt;
  const Vec2 d = axis / axis_len;
  // Turning keeps distances to the pivot, so after the turn the target must be the point of the
  // tip's axis line p + s·d at distance |t|. Take the root ahead of the tip; when the line never
  // comes that close to the pivot, turn its nearest point toward the target instead, which is
  // as close as the chain can get.
  const float pd = dot(p, d);
  const float disc = pd * pd - p.sqr_length() + t.sqr_length();
  const float s = -pd + (disc > 0.0f ? std::sqrt(disc) : 0.0f);
  const Vec2 q = p + d * s;
  if (q.sqr_length() < 1e-12f) return std::nullopt;
  return wrap_degrees((std::atan2(t.y, t.x) - std::atan2(q.y, q.x)) * kRadToDeg);
}

}  // namespace qv
