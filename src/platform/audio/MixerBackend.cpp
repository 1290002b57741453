/*
 * Runs voices on SDL_mixer channels, with channels_ indexed by channel number and a voice of 0
 * marking a free slot. start() claims a channel and records its timing, set_loop() works out round
 * ends from that timing, and update() restarts or frees channels that have gone quiet. Ending a
 * pause or a hold shifts the recorded times forward by its length. A finished voice keeps its slot
 * until update() runs.
 */
#include "platform/audio/MixerBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;
// The device checks expiry once per buffer; stopping a little early cuts the tail by a few
// milliseconds instead of letting the clip's start sound again.
constexpr double kExpiryLead = 0.025;
// Non-finite volumes become 0 and the rest are clamped before scaling: with MIX_MAX_VOLUME at 128,
// 0.5 gives 64 and 1.7 gives 128.
int mix_volume(float v) { return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open(LogFn log, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  std::unique_ptr<MixerBackend> b(new MixerBackend(std::move(log)));
  b->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
  return b;
}

MixerBackend::~MixerBackend() {
  // Channels are halted before their chunks are freed, because they read straight from that
  // memory, and the device closes last.
  Mix_HaltChannel(-1);
  for (auto& [path, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::chunk(const ClipSource& clip) {
  const std::string key = clip.file.string();
  auto it = chunks_.find(key);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(key.c_str());
  if (!c) log_("Audio: cannot decode " + key + ": " + Mix_GetError());
  // A failed decode is kept as null too, so a bad file is read and logged once and later starts of
  // it return 0.
  chunks_.emplace(key, c);
  return c;
}

int MixerBackend::channel_of(uint64_t voice) const {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].voice == voice) return static_cast<int>(i);
  return -1;
}

double MixerBackend::clock(const Channel& c, double now) const {
  // Paused at 10 with a hold since 8 gives 8: the earlier standstill wins.
  if (paused_) now = paused_at_;
  return c.held ? std::min(now, c.held_at) : now;
}

void MixerBackend::arm_expiry(int ch, double now) {
  const Channel& c = channels_[static_cast<size_t>(ch)];
  if (paused_ || c.held || c.expire_at < 0.0) {
    Mix_ExpireChannel(ch, -1);
    return;
  }
  // `now` must be on the same time line as expire_at: with an end at 16 and now at 15 the timer is
  // set to 975 ms. The floor of 1 keeps an overdue end from turning into a value that means no
  // expiry.
  Mix_ExpireChannel(ch, std::max(1, static_cast<int>(std::lround((c.expire_at - kExpiryLead - now) * 1000.0))));
}

uint64_t MixerBackend::start(const ClipSource& clip, float volume, bool loop, double now) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return 0;
  update(now);  // a voice about to start over must not lose its channel to this one
  // Round ends are found by dividing by the length, so a clip of zero length does not loop.
  loop = loop && clip.seconds > 0.0;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 && static_cast<int>(channels_.size()) < kMaxChannels) {
    // Every channel busy: overlapping sounds have no limit short of the hard cap.
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(std::min<size_t>(channels_.size() * 2, kMaxChannels)))));
    ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  }
  if (ch < 0) return 0;
  if (static_cast<size_t>(ch) >= channels_.size()) channels_.resize(static_cast<size_t>(ch) + 1);
  Mix_Volume(ch, mix_volume(volume));
  Mix_ExpireChannel(ch, -1);
  if (paused_) Mix_Pause(ch);
  Channel& slot = channels_[static_cast<size_t>(ch)];
  slot = Channel{next_++, c, now, clip.seconds, loop, loop, -1.0};
  return slot.voice;
}

void MixerBackend::stop(uint64_t voice) {
  const int ch = channel_of(voice);
  if (ch < 0) return;
  channels_[static_cast<size_t>(ch)].voice = 0;
  Mix_HaltChannel(ch);
}

bool MixerBackend::playing(uint64_t voice, double) const {
  const int ch = channel_of(voice);
  if (ch < 0) return false;
  const Channel& c = channels_[static_cast<size_t>(ch)];
  // A voice waiting in update() to start over counts as playing.
  return Mix_Playing(ch) || (c.loop && !c.native_loop);
}

void MixerBackend::set_volume(uint64_t voice, float volume) {
  const int ch = channel_of(voice);
  if (ch >= 0) Mix_Volume(ch, mix_volume(volume));
}

void MixerBackend::set_loop(uint64_t voice, bool loop, double now) {
  const int ch = channel_of(voice);
  if (ch < 0 || !playing(voice, now)) return;
  Channel& c = channels_[static_cast<size_t>(ch)];
  c.loop = loop && c.seconds > 0.0;
  if (!c.native_loop) return;  // update() starts it over if it should loop
  const double t = clock(c, now);
  // Picks the next round end: a 2 s clip started at 10 and told to stop looping at 15 has played
  // 2.5 rounds, so it ends after 3, at 16. The tiny addition gives a voice exactly on a boundary
  // one more round.
  c.expire_at = c.loop ? -1.0 : c.start + std::ceil((t - c.start) / c.seconds + 1e-9) * c.seconds;
  arm_expiry(ch, t);
}

void MixerBackend::set_paused(bool paused, double now) {
  if (paused == paused_) return;
  if (paused) {
    paused_at_ = now;
    paused_ = true;
    Mix_Pause(-1);
    for (size_t i = 0; i < channels_.size(); ++i) Mix_ExpireChannel(static_cast<int>(i), -1);
    return;
  }
  const double held = now - paused_at_;
  paused_ = false;
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.voice) {
      c.start += held;
      if (c.expire_at >= 0.0) c.expire_at += held;
      c.held_at += held;
      if (c.held) continue;  // stays paused on the device until let go on its own
      arm_expiry(static_cast<int>(i), now);
    }
    Mix_Resume(static_cast<int>(i));
  }
}

void MixerBackend::set_voice_held(uint64_t voice, bool held, double now) {
  const int ch = channel_of(voice);
  if (ch < 0) return;
  Channel& c = channels_[static_cast<size_t>(ch)];
  if (c.held == held) return;
  // A change made during a pause counts from the moment the pause began, because set_paused adds
  // the whole pause on resume. Held at 12 in a pause from 10 to 15, then let go at 18, the start
  // moves by 5 and then by 3, the full 8.
  const double at = paused_ ? paused_at_ : now;
  if (held) {
    c.held = true;
    c.held_at = at;
    Mix_Pause(ch);
    Mix_ExpireChannel(ch, -1);
    return;
  }
  const double stood = std::max(0.0, at - c.held_at);
  c.held = false;
  c.start += stood;
  if (c.expire_at >= 0.0) c.expire_at += stood;
  if (paused_) return;  // set_paused lets it go with the rest
  arm_expiry(ch, now);
  Mix_Resume(ch);
}

void MixerBackend::update(double now) {
  if (paused_) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (!c.voice || c.held || Mix_Playing(static_cast<int>(i))) continue;
    // A voice switched to looping in mid-round restarts here on its own channel; if the device
    // refuses, it falls through and ends.
    if (c.loop && !c.native_loop && c.chunk && Mix_PlayChannel(static_cast<int>(i), c.chunk, -1) >= 0) {
      c.native_loop = true;
      c.start = now;
      continue;
    }
    c.voice = 0;  // finished: the channel is free for the next voice
  }
}

}  // namespace qv
