/*
 * Turns play requests into backend voices and keeps what later changes to them need. start_voice
 * writes the report's record, finds the clip through the cache and starts the voice, whose own
 * volume and music flag go into mix_. set_mix, set_voice_volume and hold work from mix_, so a
 * voice missing from it is out of their reach. late_frame drops the voices that have ended.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipFacts.h"
#include "platform/audio/Speaker.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"

namespace qv {

namespace {
float clamp_volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}
AudioSystem::~AudioSystem() = default;

const ClipSource* AudioSystem::clip(const ContentLibrary& content, DebugLog& log, const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  std::unique_ptr<ClipSource> src;
  if (const auto path = content.clip_path(name)) {
    const ClipReading r = read_clip_facts(*path);
    if (r.facts) src = std::make_unique<ClipSource>(ClipSource{*path, r.facts->seconds});
    else log.write("Audio: clip \"" + name + "\" cannot be used: " + r.error);
  } else if (!name.empty()) {
    log.write("Audio: clip \"" + name + "\" has no sounds/" + name + ".wav or .ogg (are the sounds rendered? build the qv_sounds target)");
  }
  // A failed lookup is stored too, as null, so the next request ends at the find above without
  // reading the file or logging again.
  return clips_.emplace(name, std::move(src)).first->second.get();
}

void AudioSystem::record(Runtime& rt, const Speaker& source, const std::string& clip_name, const char* kind, bool loop) {
  if (records_.size() >= kMaxRecords) {
    ++dropped_;
    return;
  }
  records_.push_back({rt.time(), source.object().path(), clip_name, kind, loop});
}

uint64_t AudioSystem::start_voice(Runtime& rt, const Speaker& source, const ClipRef& c, float volume, bool loop, PlayKind kind) {
  if (c.empty()) return 0;
  // Recorded before the clip is looked up, so a play whose file is missing still appears in the
  // report.
  record(rt, source, c.name, kind == PlayKind::play ? "play" : "one_shot", loop);
  const ClipSource* src = clip(rt.content(), rt.log(), c.name);
  if (!src) return 0;
  const Mix m{clamp_volume(volume), &source == Speaker::main_camera_speaker(rt)};
  const uint64_t voice = backend_->start(*src, scaled(m), loop, rt.unscaled_time());
  if (voice) mix_[voice] = m;
  // hold only reached the voices that existed when it was called; one started during the hold has
  // to be held here.
  if (voice && held_) backend_->set_voice_held(voice, true, rt.unscaled_time());
  return voice;
}

// The stored volume stays unscaled, so mix changes do not pile up: 0.5 under a mix of 0.4 plays at
// 0.2, and at 0.5 again once the mix is 1.
float AudioSystem::scaled(const Mix& m) const { return m.volume * (m.music ? music_ : effects_); }

void AudioSystem::set_mix(float effects, float music) {
  effects_ = clamp_volume(effects);
  music_ = clamp_volume(music);
  for (const auto& [voice, m] : mix_) backend_->set_volume(voice, scaled(m));
}

void AudioSystem::stop_voice(uint64_t voice, Runtime* rt, const Speaker* source) {
  if (!voice) return;
  // Asked before the stop below, after which the voice would no longer count as playing.
  if (rt && source && backend_->playing(voice, rt->unscaled_time())) record(*rt, *source, source->clip.name, "stop", false);
  backend_->stop(voice);
}

bool AudioSystem::voice_playing(uint64_t voice, double now) const { return voice && backend_->playing(voice, now); }
void AudioSystem::set_voice_loop(uint64_t voice, bool loop, double now) { backend_->set_loop(voice, loop, now); }
void AudioSystem::set_voice_volume(uint64_t voice, float volume) {
  auto it = mix_.find(voice);
  if (it == mix_.end()) return;  // not sounding any more
  it->second.volume = clamp_volume(volume);
  backend_->set_volume(voice, scaled(it->second));
}
void AudioSystem::set_paused(bool paused, double now) {
  paused_ = paused;
  if (held_) return;
  backend_->set_paused(paused, now);
  backend_paused_ = paused;
}

void AudioSystem::hold(bool held, double now) {
  if (held == held_) return;
  held_ = held;
  for (const auto& [voice, m] : mix_) backend_->set_voice_held(voice, held, now);
  // held_ is already false here, which set_paused needs to get past its early return. A pause
  // asked during the hold left paused_ true and backend_paused_ false, so it is passed on now; one
  // asked and taken back leaves them equal and nothing is sent.
  if (!held && backend_paused_ != paused_) set_paused(paused_, now);
}

void AudioSystem::late_frame(Runtime& rt) {
  backend_->update(rt.unscaled_time());
  std::erase_if(mix_, [&](const auto& entry) { return !backend_->playing(entry.first, rt.unscaled_time()); });
}

void AudioSystem::report(const Runtime&, nlohmann::json& out) const {
  auto& list = out["sounds"] = nlohmann::json::array();
  for (const Record& r : records_) list.push_back({{"t", r.t}, {"source", r.source}, {"clip", r.clip}, {"kind", r.kind}, {"loop", r.loop}});
  if (dropped_) list.push_back({{"dropped", dropped_}});
}

}  // namespace qv
