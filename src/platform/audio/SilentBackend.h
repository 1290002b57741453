#pragma once
// Plays nothing, but keeps each voice "playing" for its clip's real length (for ever when it
// loops), so rules that ask whether a sound is still playing behave headless as with a device.

#include <limits>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace qv {

class SilentBackend final : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }
  uint64_t start(const ClipSource& clip, float volume, bool loop, double now) override;
  void stop(uint64_t voice) override { voices_.erase(voice); }
  bool playing(uint64_t voice, double now) const override;
  void set_volume(uint64_t, float) override {}
  void set_loop(uint64_t voice, bool loop, double now) override;
  void set_paused(bool paused, double now) override;
  void set_voice_held(uint64_t voice, bool held, double now) override;

 private:
  struct Voice {
    double start = 0.0;
    double seconds = 0.0;
    bool loop = false;
    double end = 0.0;  // when it stops, unless it loops
    bool held = false;
    double held_at = 0.0;
  };
  // Where the voice's own time stands: it stands still while paused or held.
  double clock(const Voice& v, double now) const;
  void prune(double now);
  std::unordered_map<uint64_t, Voice> voices_;
  uint64_t next_ = 1;
  bool paused_ = false;
  double paused_at_ = 0.0;
};

}  // namespace qv
