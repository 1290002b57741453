#pragma once
// Plays animations of one skeleton on numbered tracks. Each track shows one entry at a time
// and keeps a queue of entries to follow it; higher tracks are applied over lower ones, so a
// track overrides the channels its animation keys and leaves the others to the tracks below.
// Time only moves in update(dt); nothing here reads a clock.
//
//   play(t, name, loop)            replaces what track t shows and discards its queue
//   queue(t, name, loop, delay)    follows the last entry queued on t (or what t shows)
//   queue_fade_out(t, mix, delay)  as queue, but blends the track away over `mix` seconds
//
// A queued entry starts `delay` real seconds after the entry before it started when delay > 0;
// with delay ≤ 0 it starts `delay` seconds after that entry's end (one pass for a looping
// one, the blend for a fade-out), so 0 means right at its end. Queued on an empty track it
// starts after max(delay, 0). Time left over in the update it starts in is carried into it.
//
// Completion: a non-looping entry completes once, when it reaches its end; a looping one each
// time a loop ends (at most once per update). Fade-outs, and entries replaced or discarded
// before their end, never complete. Handlers run at the end of update(), after all tracks
// have advanced, and may start or queue animations.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/PlayEntry.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonInstance.h"

namespace qv {

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;
  // Gets one line per refused call (unknown animation, bad track, bad time); stderr when unset.
  using Reporter = std::function<void(const std::string& message)>;
  // Sees every completion, after the entry's own handler.
  using CompletionListener = PlayEntry::CompletionHandler;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data, Reporter report = {});

  // Each returns the new entry, or nullptr (reported, nothing changed) for an unknown animation,
  // a track outside 0..kMaxTracks-1 or a non-finite delay / negative mix.
  PlayEntry* play(int track, std::string_view animation, bool loop);
  PlayEntry* queue(int track, std::string_view animation, bool loop, float delay);
  PlayEntry* queue_fade_out(int track, float mix_duration, float delay);
  // Empties a track at once: no blend, no completion.
  void clear_track(int track);
  void clear();

  // nullptr when the track shows nothing.
  const PlayEntry* current(int track) const;
  std::size_t queued(int track) const;

  void set_completion_listener(CompletionListener listener) { listener_ = std::move(listener); }

  // Advances every track by dt real seconds (negative or non-finite dt is reported and ignored),
  // starts due queue entries and then runs completion handlers.
  void update(float dt);
  // Poses `skeleton`: channels any animation keys go back to the setup pose, then each track
  // from 0 up blends its entries over what the tracks below left. The skeleton must be built
  // from this state's data; otherwise it is left alone and the mismatch reported.
  void apply(SkeletonInstance& skeleton);

 private:
  struct Track {
    std::unique_ptr<PlayEntry> current;
    std::deque<std::unique_ptr<PlayEntry>> queue;
  };
  struct Completion {
    int track;
    std::string animation;
    PlayEntry::CompletionHandler handler;
  };

  bool valid_track(int track, std::string_view call);
  const Animation* animation_named(std::string_view name, int track, std::string_view call);
  std::unique_ptr<PlayEntry> make_entry(int track, const Animation* animation, bool loop, float delay);
  PlayEntry* enqueue(int track, std::unique_ptr<PlayEntry> entry);
  void advance_track(Track& track, double dt, std::vector<Completion>& done);
  void advance(PlayEntry& entry, double dt, std::vector<Completion>& done);
  static std::unique_ptr<PlayEntry> retire(std::unique_ptr<PlayEntry> old);
  // A channel's value from an entry and, while it blends in, from what it blends from; `base`
  // is what the lower tracks left.
  float rotation_of(const PlayEntry& entry, int bone, float base) const;
  Vec2 position_of(const PlayEntry& entry, int bone, Vec2 base) const;
  int sprite_of(const PlayEntry& entry, int slot, int base) const;
  void report(const std::string& message) const;

  std::shared_ptr<const SkeletonData> data_;
  Reporter report_;
  CompletionListener listener_;
  std::vector<Track> tracks_;
  std::uint64_t next_id_ = 1;
  // Reused by apply() so posing allocates nothing after the first frames.
  std::vector<int> rotate_list_, move_list_, sprite_list_;
  std::vector<char> rotate_mark_, move_mark_, sprite_mark_;
};

}  // namespace qv
