// The audio layer's way to the sound device: the only part of it that links the mixer.
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/MixerBackend.h"
#include "platform/audio/SilentBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace qv {

namespace {

// A one-shot sound this young when the device opens is still worth hearing; an older one
// would sound out of step with what caused it.
constexpr double kLateOneShot = 0.25;

// The sound device, opened on a thread of its own once the game runs its frames: a machine's
// sound server can take a fifth of a second to answer (or to say there is none), and the first
// frame must not wait for it. Until it is open, voices play silently (keeping their lengths);
// then those still sounding move onto it: loops (the music) from their start, one-shots if
// they are young. Everything else happens on the game's thread, as with the mixer itself.
class DeviceOpenedLater final : public AudioBackend {
 public:
  explicit DeviceOpenedLater(DebugLog& log) : log_(log) {}
  ~DeviceOpenedLater() override {
    if (opening_.valid()) opening_.wait();
  }

  const char* name() const override { return device_ ? device_->name() : "SDL_mixer"; }

  uint64_t start(const ClipSource& clip, float volume, bool loop, double now) override {
    Voice v{clip, volume, loop, now, 0, device_ == nullptr};
    v.inner = v.silent ? silent_.start(clip, volume, loop, now) : device_->start(clip, volume, loop, now);
    if (!v.inner) return 0;
    voices_.emplace(next_, v);
    return next_++;
  }
  void stop(uint64_t voice) override {
    if (auto it = voices_.find(voice); it != voices_.end()) {
      on(it->second).stop(it->second.inner);
      voices_.erase(it);
    }
  }
  bool playing(uint64_t voice, double now) const override {
    const auto it = voices_.find(voice);
    return it != voices_.end() && on(it->second).playing(it->second.inner, now);
  }
  void set_volume(uint64_t voice, float volume) override {
    if (auto it = voices_.find(voice); it != voices_.end()) {
      it->second.volume = volume;
      on(it->second).set_volume(it->second.inner, volume);
    }
  }
  void set_loop(uint64_t voice, bool loop, double now) override {
    if (auto it = voices_.find(voice); it != voices_.end()) {
      it->second.loop = loop;
      on(it->second).set_loop(it->second.inner, loop, now);
    }
  }
  void set_paused(bool paused, double now) override {
    paused_ = paused;
    silent_.set_paused(paused, now);
    if (device_) device_->set_paused(paused, now);
  }
  void set_voice_held(uint64_t voice, bool held, double now) override {
    if (auto it = voices_.find(voice); it != voices_.end()) {
      it->second.held = held;
      on(it->second).set_voice_held(it->second.inner, held, now);
    }
  }

  void update(double now) override {
    if (!device_ && !given_up_) {
      if (!opening_.valid()) {
        // Started from the first frame, when the window's own SDL set-up is done: the two never
        // initialise SDL at the same time.
        opening_ = std::async(std::launch::async, [this] {
          Opened o;
          o.device = MixerBackend::open([this](const std::string& line) { hear(line); }, o.error);
          // SDL keeps per-thread data (its error text) for threads it did not start until told.
          SDL_TLSCleanup();
          return o;
        });
      } else if (opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        take_over(opening_.get(), now);
      }
    }
    if (device_) device_->update(now);
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(heard_mutex_);
      lines.swap(heard_);
    }
    for (const std::string& line : lines) log_.write(line);
    for (auto it = voices_.begin(); it != voices_.end();)
      it = on(it->second).playing(it->second.inner, now) ? std::next(it) : voices_.erase(it);
  }

 private:
  struct Voice {
    ClipSource clip;
    float volume = 1.0f;
    bool loop = false;
    double started = 0.0;
    uint64_t inner = 0;
    bool silent = true;
    bool held = false;
  };
  struct Opened {
    std::unique_ptr<MixerBackend> device;
    std::string error;
  };

  AudioBackend& on(const Voice& v) const { return v.silent ? static_cast<AudioBackend&>(silent_) : *device_; }
  void hear(const std::string& line) {
    std::lock_guard<std::mutex> lock(heard_mutex_);
    heard_.push_back(line);
  }

  void take_over(Opened opened, double now) {
    if (!opened.device) {
      given_up_ = true;
      log_.write("Audio: no sound device (" + opened.error + "); the game plays silently");
      return;
    }
    device_ = std::move(opened.device);
    if (paused_) device_->set_paused(true, now);
    for (auto& [id, v] : voices_) {
      if (!silent_.playing(v.inner, now) || (!v.loop && now - v.started > kLateOneShot)) continue;
      if (const uint64_t inner = device_->start(v.clip, v.volume, v.loop, now)) {
        silent_.stop(v.inner);
        v.inner = inner;
        v.silent = false;
        if (v.held) device_->set_voice_held(inner, true, now);
      }
    }
  }

  DebugLog& log_;
  // Before the device: its lines may arrive while it is let go.
  std::mutex heard_mutex_;
  std::vector<std::string> heard_;
  mutable SilentBackend silent_;
  std::unique_ptr<AudioBackend> device_;
  std::future<Opened> opening_;
  bool given_up_ = false;
  bool paused_ = false;
  std::unordered_map<uint64_t, Voice> voices_;
  uint64_t next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> open_sound_device(DebugLog& log) {
  std::string error;
  auto backend = MixerBackend::open([&log](const std::string& line) { log.write(line); }, error);
  if (!backend) log.write("Audio: no sound device (" + error + "); the game plays silently");
  return backend;
}

std::unique_ptr<AudioBackend> open_sound_device_later(DebugLog& log) { return std::make_unique<DeviceOpenedLater>(log); }

const char* install_audio_system(Runtime& rt, AudioOutput output) {
  return install_audio_system(rt, output == AudioOutput::device ? open_sound_device(rt.log()) : nullptr);
}

}  // namespace qv
