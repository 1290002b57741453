#pragma once
// One animation (or fade-out) on one track of an AnimationState: what plays, how fast, how it
// blends in, and where it is. Made only by AnimationState; the pointer handed back by play()
// and queue() stays valid until the entry leaves its track (replaced, discarded or cleared),
// so set its mix, time scale and completion handler right away, before the next update.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/skeleton/Animation.h"

namespace qv {

class PlayEntry {
 public:
  // Runs from AnimationState::update(), after every track has advanced. It may call play(),
  // queue(), queue_fade_out() and clear on the same state; the entry may be gone by then.
  using CompletionHandler = std::function<void(int track, const std::string& animation)>;

  PlayEntry(const PlayEntry&) = delete;
  PlayEntry& operator=(const PlayEntry&) = delete;

  std::uint64_t id() const { return id_; }
  int track() const { return track_; }
  // nullptr for a fade-out entry, which keys nothing and blends the track away.
  const Animation* animation() const { return animation_; }
  const std::string& animation_name() const;
  bool is_fade_out() const { return animation_ == nullptr; }
  bool loop() const { return loop_; }
  float delay() const { return delay_; }

  // Animation seconds per real second; 0 pauses. Negative or non-finite values are refused.
  float time_scale() const { return time_scale_; }
  bool set_time_scale(float scale);
  // Seconds over which this entry blends in from what the track showed before it. Refused
  // when negative or non-finite.
  float mix_duration() const { return mix_duration_; }
  bool set_mix_duration(float seconds);
  // Fraction of the blend (0..1) from which this entry's sprite switches replace the previous
  // entry's. Refused outside 0..1.
  float sprite_switch_at() const { return sprite_switch_at_; }
  bool set_sprite_switch_at(float fraction);
  void set_on_complete(CompletionHandler handler) { on_complete_ = std::move(handler); }

  // Not started while it waits for its delay on a track that was empty.
  bool started() const { return started_; }
  // The time inside the animation: wrapped when looping, held at the end otherwise.
  float animation_time() const;
  // 0..1 through the blend in; 1 once it is done or when there is none.
  float mix_progress() const;

 private:
  friend class AnimationState;
  PlayEntry(std::uint64_t id, int track, const Animation* animation, bool loop, float delay)
      : id_(id), track_(track), animation_(animation), loop_(loop), delay_(delay) {}

  // Real seconds one pass lasts: what a following entry with a delay ≤ 0 counts from.
  double pass_seconds() const;

  std::uint64_t id_;
  int track_;
  const Animation* animation_;
  bool loop_;
  float delay_;
  float time_scale_ = 1.0f;
  float mix_duration_ = 0.0f;
  float sprite_switch_at_ = 0.5f;
  CompletionHandler on_complete_;

  bool started_ = true;
  bool shown_ = false;     // applied or advanced at least once
  bool completed_ = false; // a non-looping entry completes once
  double wait_ = 0.0;      // real seconds left before a delayed first entry starts
  double elapsed_ = 0.0;   // real seconds since the start
  double time_ = 0.0;      // animation seconds since the start
  std::unique_ptr<PlayEntry> from_;  // what this entry blends in from, while it does
};

}  // namespace qv
