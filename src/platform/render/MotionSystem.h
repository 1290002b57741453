#pragma once
// Moves what moves by itself on screen: the states of every live MotionPlayer and the particles
// of every live BurstEmitter, once per frame in the late phase with the frame's scaled time (a
// time scale of 0 holds them). Players are updated in scene order.

#include "platform/core/EngineSystem.h"

namespace qv {

class MotionSystem final : public EngineSystem {
 public:
  void late_frame(Runtime& rt) override;
};

}  // namespace qv
