#pragma once
// A sound of its own that starts each time its object is shown (unless `on_show` is off), and
// whenever Play is called (a button's answer), while "SOUND" reads "ON".

#include "platform/audio/Speaker.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class PlaySound : public Component {
 public:
  Ref<Speaker> audio;
  bool on_show = true;

  static void describe(TypeBuilder<PlaySound>& t) {
    t.field("audio", &PlaySound::audio).field("on_show", &PlaySound::on_show).method("Play", &PlaySound::Play);
  }

  // Runs when the object is created and every time it is shown again: starts `audio`'s clip.
  void on_enable() override;
  // Plays `audio`'s clip once over whatever it plays.
  void Play();
};

}  // namespace qv::game
