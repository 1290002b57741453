#pragma once
// A limited life for effects and marks: the object is removed `temps` seconds of game time
// after it starts, and its own sound is silenced at creation when sound is switched off.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class destroy : public Component {
 public:
  float temps = 0.5f;

  static void describe(TypeBuilder<destroy>& t) { t.field("temps", &destroy::temps); }

  // When the copy is made: stops the object's Speaker if "SOUND" reads exactly "OFF" (a store
  // that never had the switch leaves it playing). List it after the Speaker, so a sound that
  // starts when shown has started before it is silenced.
  void on_create() override;
  // Before the object's first step: starts the task "Detruit" that removes it.
  void on_scene_start() override;

 private:
  Task Detruit(double seconds);
};

}  // namespace qv::game
