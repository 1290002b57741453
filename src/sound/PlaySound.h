#pragma once
// A sound of its own that starts each time its object is shown, while "SOUND" reads "ON".

#include "platform/audio/Speaker.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

class PlaySound : public Component {
 public:
  Ref<Speaker> audio;

  static void describe(TypeBuilder<PlaySound>& t) { t.field("audio", &PlaySound::audio); }

  // Runs when the object is created and every time it is shown again: starts `audio`'s clip.
  void on_enable() override;
};

}  // namespace qv::game
