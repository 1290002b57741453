#pragma once
// Voices on the sound device through SDL_mixer. A voice that loops is started looping on its
// channel; one that stops looping is let expire at the end of the round under way, and one that
// starts looping while it plays is started again, looping, when its round ends (update()).
// Clips are decoded once and kept.

#include <SDL_mixer.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace qv {

class MixerBackend final : public AudioBackend {
 public:
  using LogFn = std::function<void(const std::string&)>;
  // Opens the default device; null (with the reason in `error`) when there is none.
  static std::unique_ptr<MixerBackend> open(LogFn log, std::string& error);
  ~MixerBackend() override;

  const char* name() const override { return "SDL_mixer"; }
  uint64_t start(const ClipSource& clip, float volume, bool loop, double now) override;
  void stop(uint64_t voice) override;
  bool playing(uint64_t voice, double now) const override;
  void set_volume(uint64_t voice, float volume) override;
  void set_loop(uint64_t voice, bool loop, double now) override;
  void set_paused(bool paused, double now) override;
  void set_voice_held(uint64_t voice, bool held, double now) override;
  void update(double now) override;

 private:
  explicit MixerBackend(LogFn log) : log_(std::move(log)) {}
  struct Channel {
    uint64_t voice = 0;
    Mix_Chunk* chunk = nullptr;
    double start = 0.0;
    double seconds = 0.0;
    bool loop = false;         // what the game asked for
    bool native_loop = false;  // started looping on the device
    double expire_at = -1.0;   // a looping voice told to stop at the end of its round
    bool held = false;         // held on its own (set_voice_held), paused on the device
    double held_at = 0.0;
  };
  // Where the channel's own time stands: it stands still while paused or held.
  double clock(const Channel& c, double now) const;
  int channel_of(uint64_t voice) const;
  void arm_expiry(int channel, double now);
  Mix_Chunk* chunk(const ClipSource& clip);

  LogFn log_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<Channel> channels_;
  uint64_t next_ = 1;
  bool paused_ = false;
  double paused_at_ = 0.0;
};

}  // namespace qv
