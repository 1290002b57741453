/*
 * Models playback with arithmetic alone: a voice is a start and an end time, and playing()
 * compares the end with the voice's own clock. Pauses and holds stop that clock, and letting go
 * moves start and end later by the time stood still. Finished voices stay in the map until they
 * are stopped or pruned.
 */
#include "platform/audio/SilentBackend.h"

#include <algorithm>
#include <cmath>

namespace qv {

uint64_t SilentBackend::start(const ClipSource& clip, float, bool loop, double now) {
  // With no cleanup per frame, finished voices are swept only when a start finds more than 4096
  // entries.
  if (voices_.size() > 4096) prune(now);
  const uint64_t id = next_++;
  Voice v;
  v.start = now;
  v.seconds = clip.seconds;
  v.loop = loop && clip.seconds > 0.0;
  v.end = now + clip.seconds;
  voices_.emplace(id, v);
  return id;
}

double SilentBackend::clock(const Voice& v, double now) const {
  if (paused_) now = paused_at_;
  return v.held ? std::min(now, v.held_at) : now;
}

bool SilentBackend::playing(uint64_t voice, double now) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return it->second.loop || clock(it->second, now) < it->second.end;
}

void SilentBackend::set_loop(uint64_t voice, bool loop, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !playing(voice, now)) return;
  Voice& v = it->second;
  if (v.loop && !loop) {
    // Finish the round under way.
    const double played = clock(v, now) - v.start;
    // The length is positive here, as v.loop is never set otherwise. A 3 s clip that has played 7
    // s ends after its third round, at 9 s.
    v.end = v.start + std::ceil(played / v.seconds + 1e-12) * v.seconds;
  }
  v.loop = loop && v.seconds > 0.0;
}

void SilentBackend::set_paused(bool paused, double now) {
  if (paused == paused_) return;
  if (paused) {
    paused_at_ = now;
  } else {
    // A 3 s voice started at 0, paused at 1 and resumed at 5 now ends at 7, with its 2 s still to
    // go.
    const double held = now - paused_at_;
    for (auto& [id, v] : voices_) {
      v.start += held;
      v.end += held;
      v.held_at += held;  // a held voice's hold began that much later in its own time
    }
  }
  paused_ = paused;
}

void SilentBackend::set_voice_held(uint64_t voice, bool held, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.held == held) return;
  Voice& v = it->second;
  const double at = paused_ ? paused_at_ : now;
  if (held) {
    v.held_at = at;
  } else {
    const double stood = std::max(0.0, at - v.held_at);
    v.start += stood;
    v.end += stood;
  }
  v.held = held;
}

void SilentBackend::prune(double now) {
  for (auto it = voices_.begin(); it != voices_.end();)
    it = playing(it->first, now) ? std::next(it) : voices_.erase(it);
}

}  // namespace qv
