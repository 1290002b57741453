/*
 * Holds the keyed tracks of one animation and samples them at a given time. The constructor builds
 * tables from bone or slot index to track, so a lookup needs no search. A caller fetches a track,
 * then passes its keys to the static samplers. Angles and offsets are interpolated, while sprites
 * switch at their keys.
 */
#include "platform/skeleton/Animation.h"

#include <algorithm>

namespace qv {

namespace {

// Index of the last key whose time is at or before `time`, or -1 when time precedes them all.
template <class Key>
int key_before(const std::vector<Key>& keys, float time) {
  // Keys must be sorted by time. With keys at 0, 1 and 2, time 1 finds the key at 2 and returns
  // index 1; among equal times the last key wins.
  const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const Key& k) { return t < k.time; });
  return static_cast<int>(it - keys.begin()) - 1;
}

template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float time, Get get) {
  if (keys.empty()) return Value{};
  const int i = key_before(keys, time);
  // Before the first key its value is held, and from the last key on the last one is.
  if (i < 0) return get(keys.front());
  const auto last = static_cast<int>(keys.size()) - 1;
  if (i >= last || keys[i].stepped) return get(keys[i]);
  const Key& k0 = keys[i];
  const Key& k1 = keys[i + 1];
  // The divisor is positive, since k0.time <= time < k1.time. Angles 10 at 1 s and 30 at 3 s give
  // f = 0.25 and 15 at 1.5 s.
  const float f = (time - k0.time) / (k1.time - k0.time);
  return get(k0) + (get(k1) - get(k0)) * f;
}

}  // namespace

Animation::Animation(std::string name, float duration, std::vector<RotateTrack> rotates,
                     std::vector<MoveTrack> moves, std::vector<SpriteTrack> sprites,
                     int bone_count, int slot_count)
    : name_(std::move(name)), duration_(duration), rotates_(std::move(rotates)),
      moves_(std::move(moves)), sprites_(std::move(sprites)),
      rotate_of_bone_(static_cast<std::size_t>(bone_count), -1),
      move_of_bone_(static_cast<std::size_t>(bone_count), -1),
      sprite_of_slot_(static_cast<std::size_t>(slot_count), -1) {
  // Track indices must lie within the counts given; they are not checked here. If two tracks name
  // one bone, the later replaces the earlier.
  for (std::size_t i = 0; i < rotates_.size(); ++i)
    rotate_of_bone_[static_cast<std::size_t>(rotates_[i].bone)] = static_cast<int>(i);
  for (std::size_t i = 0; i < moves_.size(); ++i)
    move_of_bone_[static_cast<std::size_t>(moves_[i].bone)] = static_cast<int>(i);
  for (std::size_t i = 0; i < sprites_.size(); ++i)
    sprite_of_slot_[static_cast<std::size_t>(sprites_[i].slot)] = static_cast<int>(i);
}

const Animation::RotateTrack* Animation::rotate_track(int bone) const {
  if (bone < 0 || bone >= static_cast<int>(rotate_of_bone_.size())) return nullptr;
  const int i = rotate_of_bone_[static_cast<std::size_t>(bone)];
  // Points into rotates_, so it must not outlive this animation.
  return i < 0 ? nullptr : &rotates_[static_cast<std::size_t>(i)];
}

const Animation::MoveTrack* Animation::move_track(int bone) const {
  if (bone < 0 || bone >= static_cast<int>(move_of_bone_.size())) return nullptr;
  const int i = move_of_bone_[static_cast<std::size_t>(bone)];
  return i < 0 ? nullptr : &moves_[static_cast<std::size_t>(i)];
}

const Animation::SpriteTrack* Animation::sprite_track(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(sprite_of_slot_.size())) return nullptr;
  const int i = sprite_of_slot_[static_cast<std::size_t>(slot)];
  return i < 0 ? nullptr : &sprites_[static_cast<std::size_t>(i)];
}

float Animation::angle_at(const std::vector<AngleKey>& keys, float time) {
  // Plain linear blending, not the shortest turn: halfway from 350 to 10 is 180.
  return sample<AngleKey, float>(keys, time, [](const AngleKey& k) { return k.angle; });
}

Vec2 Animation::offset_at(const std::vector<OffsetKey>& keys, float time) {
  return sample<OffsetKey, Vec2>(keys, time, [](const OffsetKey& k) { return k.offset; });
}

std::optional<int> Animation::sprite_at(const std::vector<SpriteKey>& keys, float time) {
  const int i = key_before(keys, time);
  // No sprite is chosen before the first key or without keys, whereas angles and offsets hold
  // their first key.
  if (i < 0) return std::nullopt;
  return keys[static_cast<std::size_t>(i)].sprite;
}

}  // namespace qv
