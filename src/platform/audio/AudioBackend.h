#pragma once
// Where voices sound: SDL_mixer on a device, or nowhere (the silent backend, which still knows
// how long every voice lasts). A voice is one playing of one clip; its id is never reused.
// `now` is the runtime's unscaled time in seconds: sound plays in real time.

#include <cstdint>
#include <filesystem>

namespace qv {

struct ClipSource {
  std::filesystem::path file;
  double seconds = 0.0;  // from the file's header
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // 0 when the voice could not start (the backend logs why once per clip).
  virtual uint64_t start(const ClipSource& clip, float volume, bool loop, double now) = 0;
  virtual void stop(uint64_t voice) = 0;
  virtual bool playing(uint64_t voice, double now) const = 0;
  virtual void set_volume(uint64_t voice, float volume) = 0;
  // A voice that stops looping plays its current round to the end.
  virtual void set_loop(uint64_t voice, bool loop, double now) = 0;
  // Holds every voice where it is (the window lost focus) or lets them go on.
  virtual void set_paused(bool paused, double now) = 0;
  // Holds one voice where it is or lets it go on (a game held while a replay sounds over it).
  // Apart from set_paused: a voice sounds while neither holds it, and its length counts only
  // the time it sounded.
  virtual void set_voice_held(uint64_t voice, bool held, double now) = 0;
  // Once per frame, for bookkeeping a device needs.
  virtual void update(double /*now*/) {}
};

}  // namespace qv
