#pragma once
// A named, timed set of key tracks: bone rotations and positions (relative to the setup pose)
// and slot sprite switches. Immutable once loaded; sampling is pure, so any number of players
// may share one animation.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

class Animation {
 public:
  // Each value holds from its key's time; `stepped` keeps it until the next key instead of
  // blending toward it.
  struct AngleKey {
    float time = 0.0f;
    float angle = 0.0f;  // degrees added to the bone's setup rotation
    bool stepped = false;
  };
  struct OffsetKey {
    float time = 0.0f;
    Vec2 offset;  // added to the bone's setup position
    bool stepped = false;
  };
  struct SpriteKey {
    float time = 0.0f;
    int sprite = -1;  // index into the slot's sprites; -1 hides the slot
  };
  struct RotateTrack {
    int bone = 0;
    std::vector<AngleKey> keys;
  };
  struct MoveTrack {
    int bone = 0;
    std::vector<OffsetKey> keys;
  };
  struct SpriteTrack {
    int slot = 0;
    std::vector<SpriteKey> keys;
  };

  // Tracks must name valid bones and slots and hold keys in increasing time order; the reader
  // checks both before building one.
  Animation(std::string name, float duration, std::vector<RotateTrack> rotates,
            std::vector<MoveTrack> moves, std::vector<SpriteTrack> sprites, int bone_count,
            int slot_count);

  const std::string& name() const { return name_; }
  float duration() const { return duration_; }
  const std::vector<RotateTrack>& rotate_tracks() const { return rotates_; }
  const std::vector<MoveTrack>& move_tracks() const { return moves_; }
  const std::vector<SpriteTrack>& sprite_tracks() const { return sprites_; }

  // The track keying that bone or slot, or nullptr when this animation leaves it alone.
  const RotateTrack* rotate_track(int bone) const;
  const MoveTrack* move_track(int bone) const;
  const SpriteTrack* sprite_track(int slot) const;

  // Before the first key the first value holds, after the last key the last one.
  static float angle_at(const std::vector<AngleKey>& keys, float time);
  static Vec2 offset_at(const std::vector<OffsetKey>& keys, float time);
  // Empty before the first switch: the slot then shows whatever it showed without this track.
  static std::optional<int> sprite_at(const std::vector<SpriteKey>& keys, float time);

 private:
  std::string name_;
  float duration_ = 0.0f;
  std::vector<RotateTrack> rotates_;
  std::vector<MoveTrack> moves_;
  std::vector<SpriteTrack> sprites_;
  std::vector<int> rotate_of_bone_, move_of_bone_, sprite_of_slot_;
};

}  // namespace qv
