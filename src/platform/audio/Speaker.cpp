/*
 * Turns a component's play, stop, loop and volume calls into requests on voice ids from the
 * runtime's AudioSystem. voice_ is the one replaceable main voice, with 0 meaning none; shots_
 * collects the overlapping one-shots, which stop() leaves alone. Ids are kept after a sound ends,
 * so whether something still sounds is asked of the AudioSystem each time, on unscaled time.
 */
#include "platform/audio/Speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"

namespace qv {

AudioSystem* Speaker::audio() {
  AudioSystem* a = runtime().system<AudioSystem>();
  if (!a && !warned_) {
    warned_ = true;
    log("Speaker on " + object().path() + ": the runtime has no audio system; nothing plays");
  }
  return a;
}

void Speaker::play() {
  AudioSystem* a = audio();
  if (!a) return;
  if (voice_) a->stop_voice(voice_);
  voice_ = a->start_voice(runtime(), *this, clip, volume, loop, AudioSystem::PlayKind::play);
}

void Speaker::play_once(const ClipRef& c, float volume_scale) {
  AudioSystem* a = audio();
  if (!a) return;
  const float v = std::isfinite(volume_scale) ? volume * volume_scale : 0.0f;
  const double now = runtime().unscaled_time();
  // Finished shots are dropped before each new one, which keeps the list from growing with every
  // shot ever fired.
  shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [&](uint64_t s) { return !a->voice_playing(s, now); }), shots_.end());
  if (const uint64_t id = a->start_voice(runtime(), *this, c, v, false, AudioSystem::PlayKind::one_shot)) shots_.push_back(id);
}

void Speaker::stop() {
  if (!voice_) return;
  // Looks the system up directly instead of through audio(), so hiding or removing an object does
  // not log the warning.
  if (AudioSystem* a = runtime().system<AudioSystem>()) a->stop_voice(voice_, &runtime(), this);
  voice_ = 0;
}

void Speaker::set_loop(bool on) {
  // The field is set even with no voice, so the next play() uses it.
  loop = on;
  if (!voice_) return;
  if (AudioSystem* a = audio()) a->set_voice_loop(voice_, on, runtime().unscaled_time());
}

void Speaker::set_volume(float v) {
  // Only the main voice follows the change; one-shots under way are not told.
  volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  if (!voice_) return;
  if (AudioSystem* a = audio()) a->set_voice_volume(voice_, volume);
}

bool Speaker::is_playing() const {
  if (!voice_) return false;
  const AudioSystem* a = runtime().system<AudioSystem>();
  return a && a->voice_playing(voice_, runtime().unscaled_time());
}

bool Speaker::any_playing() const {
  if (is_playing()) return true;
  const AudioSystem* a = runtime().system<AudioSystem>();
  if (!a) return false;
  const double now = runtime().unscaled_time();
  return std::any_of(shots_.begin(), shots_.end(), [&](uint64_t s) { return a->voice_playing(s, now); });
}

void Speaker::on_enable() {
  if (play_on_start && !clip.empty()) play();
}

Speaker* Speaker::main_camera_speaker(const Runtime& rt) {
  Camera* cam = Camera::main_camera(rt);
  return cam ? cam->get_component<Speaker>() : nullptr;
}

}  // namespace qv
