#pragma once
// A second runtime's sound on the backend of another one: a replay shown over the held game
// sounds on the game's own device, the only one there is. Its voices are its own: pausing it
// (an advertisement in the replay, the window in the background) holds only them, `quiet`
// plays what starts meanwhile silently (a replay skipping ahead must not sound every shot at
// once), and whatever still sounds when it goes is stopped. The lender is the other runtime's
// AudioSystem's backend; hold that runtime's voices (AudioSystem::hold) while this one plays,
// and do not pause the lender meanwhile. `now` is this runtime's own time throughout: each voice
// is only ever told the time of the runtime that started it.

#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SilentBackend.h"

namespace qv {

class LentBackend final : public AudioBackend {
 public:
  explicit LentBackend(AudioBackend& lender) : lender_(lender) {}
  ~LentBackend() override;

  const char* name() const override { return lender_.name(); }
  uint64_t start(const ClipSource& clip, float volume, bool loop, double now) override;
  void stop(uint64_t voice) override;
  bool playing(uint64_t voice, double now) const override;
  void set_volume(uint64_t voice, float volume) override;
  void set_loop(uint64_t voice, bool loop, double now) override;
  void set_paused(bool paused, double now) override;
  void set_voice_held(uint64_t voice, bool held, double now) override;
  void update(double now) override;

  // The window is in the background (apart from set_paused, which the runtime itself asks for).
  void set_away(bool away, double now);
  void set_quiet(bool quiet) { quiet_ = quiet; }

 private:
  struct Voice {
    uint64_t inner = 0;
    bool silent = false;  // started while quiet
    bool held = false;    // held on its own by this runtime
  };
  AudioBackend& on(const Voice& v) const { return v.silent ? static_cast<AudioBackend&>(silent_) : lender_; }
  bool stands_still() const { return paused_ || away_; }
  void hold_all(bool was_still, double now);

  AudioBackend& lender_;
  mutable SilentBackend silent_;
  std::unordered_map<uint64_t, Voice> voices_;
  uint64_t next_ = 1;
  bool paused_ = false, away_ = false, quiet_ = false;
};

}  // namespace qv
