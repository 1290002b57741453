#pragma once
// Moves what moves by itself on screen: the states of every live MotionPlayer, the particles
// of every live BurstEmitter and the drift of every live UiDrift, once per frame in the late phase with the frame's scaled time (a
// time scale of 0 holds them; players marked unscaled follow unscaled time). Players are updated
// in scene order.
//
// Whether the player wants reduced motion is the game's to say (a setting the engine does not
// know): the question is asked once per frame. Drifting elements hold still then.

#include <functional>

#include "platform/core/EngineSystem.h"

namespace qv {

class MotionSystem final : public EngineSystem {
 public:
  void late_frame(Runtime& rt) override;
  void set_reduced_motion(std::function<bool(const Runtime&)> ask) { reduced_motion_ = std::move(ask); }
  // For other animated things (a counting label): the same answer the players get.
  bool reduced_motion(const Runtime& rt) const { return reduced_motion_ && reduced_motion_(rt); }

 private:
  void drift(Runtime& rt, double dt);
  std::function<bool(const Runtime&)> reduced_motion_;
};

}  // namespace qv
