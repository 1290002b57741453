#pragma once
// A sound source on an object: its own clip, played, stopped and looped as one voice, and any
// number of one-shots that overlap it and each other. Music is the Speaker on the main camera.
//
// Every operation may be called from any hook. The voice stops when the object is hidden or
// removed; one-shots already sounding play to their end. Without an AudioSystem in the runtime
// nothing sounds and nothing plays (logged once).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class AudioSystem;
class Runtime;

class Speaker : public Component {
 public:
  ClipRef clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  bool play_on_start = false;  // play the clip each time the object is shown (and when created)

  static void describe(TypeBuilder<Speaker>& t) {
    t.field("clip", &Speaker::clip)
        .field("volume", &Speaker::volume)
        .field("loop", &Speaker::loop)
        .field("play_on_start", &Speaker::play_on_start)
        .method("Play", &Speaker::play)
        .method("Stop", &Speaker::stop)
        .method("PlayOnce", &Speaker::play_once_named);
  }

  // Starts `clip` from its beginning as this speaker's voice, replacing the voice under way.
  void play();
  // Plays a clip once over whatever this speaker already plays; `volume_scale` multiplies volume.
  void play_once(const ClipRef& c, float volume_scale = 1.0f);
  // Stops the voice; one-shots play on.
  void stop();
  // Looping on or off, also while the voice plays (turned off, it finishes its round).
  void set_loop(bool on);
  void set_volume(float v);

  // The voice (not the one-shots) is sounding: for as long as its clip lasts, or for ever while
  // it loops. The same with or without a sound device.
  bool is_playing() const;
  // The voice or any one-shot is sounding.
  bool any_playing() const;

  void on_enable() override;
  void on_disable() override { stop(); }
  void on_remove() override { stop(); }

  // The speaker on the main camera, which plays the scene's music; null when there is none.
  static Speaker* main_camera_speaker(const Runtime& rt);

 private:
  void play_once_named(const std::string& name) { play_once(ClipRef{name}); }
  AudioSystem* audio();
  uint64_t voice_ = 0;
  bool warned_ = false;
  mutable std::vector<uint64_t> shots_;
};

}  // namespace qv
