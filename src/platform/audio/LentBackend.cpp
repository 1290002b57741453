/*
 * Gives a second runtime its own voices on a device that belongs to another backend. Each id
 * handed out here maps to an inner id on either the lender or a private silent backend, a choice
 * made once at start and kept for the voice's life. Paused and away combine into one standstill,
 * passed on voice by voice so that the lender's other sounds keep their state.
 */
#include "platform/audio/LentBackend.h"

namespace qv {

LentBackend::~LentBackend() {
  for (const auto& [id, v] : voices_)
    if (!v.silent) lender_.stop(v.inner);
}

uint64_t LentBackend::start(const ClipSource& clip, float volume, bool loop, double now) {
  Voice v;
  v.silent = quiet_;
  v.inner = on(v).start(clip, volume, loop, now);
  if (!v.inner) return 0;
  if (stands_still()) on(v).set_voice_held(v.inner, true, now);
  voices_.emplace(next_, v);
  return next_++;
}

void LentBackend::stop(uint64_t voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) {
    on(it->second).stop(it->second.inner);
    voices_.erase(it);
  }
}

bool LentBackend::playing(uint64_t voice, double now) const {
  const auto it = voices_.find(voice);
  return it != voices_.end() && on(it->second).playing(it->second.inner, now);
}

void LentBackend::set_volume(uint64_t voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) on(it->second).set_volume(it->second.inner, volume);
}

void LentBackend::set_loop(uint64_t voice, bool loop, double now) {
  if (auto it = voices_.find(voice); it != voices_.end()) on(it->second).set_loop(it->second.inner, loop, now);
}

void LentBackend::hold_all(bool was_still, double now) {
  // Acts only when the combined state flips: pausing while already away sends nothing, and the
  // voices move again only once both flags are clear.
  if (was_still == stands_still()) return;
  for (const auto& [id, v] : voices_)
    if (!v.held) on(v).set_voice_held(v.inner, stands_still(), now);
}

void LentBackend::set_paused(bool paused, double now) {
  const bool was = stands_still();
  paused_ = paused;
  hold_all(was, now);
}

void LentBackend::set_away(bool away, double now) {
  const bool was = stands_still();
  away_ = away;
  hold_all(was, now);
}

void LentBackend::set_voice_held(uint64_t voice, bool held, double now) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.held == held) return;
  it->second.held = held;
  // During a standstill the inner voice is already held, so only the flag changes; hold_all skips
  // flagged voices when time moves again.
  if (!stands_still()) on(it->second).set_voice_held(it->second.inner, held, now);
}

void LentBackend::update(double now) {
  // The lender's own runtime runs no frames meanwhile: its bookkeeping (loops started over,
  // the device's messages) is done here, and touches none of the held voices.
  lender_.update(now);
  for (auto it = voices_.begin(); it != voices_.end();)
    it = on(it->second).playing(it->second.inner, now) ? std::next(it) : voices_.erase(it);
}

}  // namespace qv
