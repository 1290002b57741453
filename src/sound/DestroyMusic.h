#pragma once
// Removes the scene object "Music" when the scene starts, if there is one.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class DestroyMusic : public Component {
 public:
  ObjectRef musicObj;

  static void describe(TypeBuilder<DestroyMusic>&) {}
  void on_scene_start() override;
};

}  // namespace qv::game
