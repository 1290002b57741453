#pragma once
// A sound backend for tests: plays silently (voices last their clip's length) and writes down
// every call that reaches it, so a test sees what a device would have been told.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SilentBackend.h"

namespace qv::test {

struct SoundCalls {
  struct Call {
    std::string what;  // "start", "stop", "hold", "let go", "pause", "resume"
    uint64_t voice = 0;
    std::string clip;  // the file's stem, for a start
  };
  std::vector<Call> calls;
  // The clips started, in order.
  std::vector<std::string> started() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.what == "start") out.push_back(c.clip);
    return out;
  }
  size_t count(const std::string& what, uint64_t voice = 0) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.what == what && (voice == 0 || c.voice == voice);
    return n;
  }
};

class RecordingSound final : public AudioBackend {
 public:
  explicit RecordingSound(SoundCalls& calls) : calls_(calls) {}
  const char* name() const override { return "recording"; }
  uint64_t start(const ClipSource& clip, float volume, bool loop, double now) override {
    const uint64_t v = silent_.start(clip, volume, loop, now);
    calls_.calls.push_back({"start", v, clip.file.stem().string()});
    return v;
  }
  void stop(uint64_t voice) override {
    calls_.calls.push_back({"stop", voice, {}});
    silent_.stop(voice);
  }
  bool playing(uint64_t voice, double now) const override { return silent_.playing(voice, now); }
  void set_volume(uint64_t, float) override {}
  void set_loop(uint64_t voice, bool loop, double now) override { silent_.set_loop(voice, loop, now); }
  void set_paused(bool paused, double now) override {
    calls_.calls.push_back({paused ? "pause" : "resume", 0, {}});
    silent_.set_paused(paused, now);
  }
  void set_voice_held(uint64_t voice, bool held, double now) override {
    calls_.calls.push_back({held ? "hold" : "let go", voice, {}});
    silent_.set_voice_held(voice, held, now);
  }

 private:
  SoundCalls& calls_;
  SilentBackend silent_;
};

}  // namespace qv::test
