#pragma once
// Makes an arrow placed in a template or a scene launch itself along its own right direction
// at its Ricochet's speed, without the hero.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class Arrowmultiplier : public Component {
 public:
  static void describe(TypeBuilder<Arrowmultiplier>&) {}

  // Before the arrow's first step: launches its Ricochet.
  void on_scene_start() override;
};

}  // namespace qv::game
