#pragma once
// The runtime's sound: finds clips through the content library, plays Speakers' voices on a
// backend (the device, or the silent one), and keeps a record of every play for the report's
// "sounds" section: [{"t": game time, "source": object path, "clip": name, "kind": "play" |
// "one_shot" | "stop", "loop": bool}], stops listed only when they silenced something.
//
// Speakers call it from any hook; late_frame does the device's bookkeeping.
//
// Two volumes the player sets scale what plays: music (the main camera's Speaker, see
// Speaker.h) and effects (every other voice and one-shot). They change voices already sounding
// at once; the report's records do not depend on them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Refs.h"

namespace qv {

class ContentLibrary;
class DebugLog;
class Speaker;

class AudioSystem final : public EngineSystem {
 public:
  static constexpr size_t kMaxRecords = 100000;
  enum class PlayKind { play, one_shot };

  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  const char* backend_name() const { return backend_->name(); }

  uint64_t start_voice(Runtime& rt, const Speaker& source, const ClipRef& clip, float volume, bool loop, PlayKind kind);
  // Records the stop when `rt` and `source` are given and the voice was sounding.
  void stop_voice(uint64_t voice, Runtime* rt = nullptr, const Speaker* source = nullptr);
  bool voice_playing(uint64_t voice, double now) const;
  void set_voice_loop(uint64_t voice, bool loop, double now);
  void set_voice_volume(uint64_t voice, float volume);
  // Holds every sound (the window lost focus) or lets it go on.
  void set_paused(bool paused, double now);
  // Holds every voice of this runtime where it is, and any it starts meanwhile, or lets them go
  // on: the window's game, held while a replay sounds over it on the same backend (LentBackend).
  // A pause asked meanwhile (the window's focus) reaches the backend when the hold ends; until
  // then the other runtime's voices are its own to pause.
  void hold(bool held, double now);
  bool held() const { return held_; }
  // Where this runtime's voices sound, for another runtime to sound there too.
  AudioBackend& backend() { return *backend_; }
  // The player's volumes, 0..1 (anything else is clamped; NaN is silence).
  void set_mix(float effects, float music);
  float effects_volume() const { return effects_; }
  float music_volume() const { return music_; }

  // The clip's file and length, or null when it has no readable file (logged once per clip).
  const ClipSource* clip(const ContentLibrary& content, DebugLog& log, const std::string& name);

  struct Record {
    double t = 0.0;
    std::string source;
    std::string clip;
    const char* kind = "play";
    bool loop = false;
  };
  const std::vector<Record>& records() const { return records_; }

  void scene_loaded(Runtime&, const nlohmann::json&) override {}
  void late_frame(Runtime& rt) override;
  void report(const Runtime& rt, nlohmann::json& out) const override;

 private:
  void record(Runtime& rt, const Speaker& source, const std::string& clip, const char* kind, bool loop);
  struct Mix {
    float volume;  // the speaker's own
    bool music;
  };
  float scaled(const Mix& m) const;
  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, std::unique_ptr<ClipSource>> clips_;  // null: no usable file
  std::vector<Record> records_;
  size_t dropped_ = 0;
  float effects_ = 1.0f, music_ = 1.0f;
  bool held_ = false;
  bool paused_ = false;          // as asked
  bool backend_paused_ = false;  // as the backend was told
  std::unordered_map<uint64_t, Mix> mix_;  // voices that may still sound, for a change of volume
};

}  // namespace qv
