#pragma once
// A branch that arrows shoot through: its trigger zone plays the branch's bend
// ("triggerendbranch") when an arrow passes and throws its leaves (the particle effects) when
// anything passes.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/MotionPlayer.h"

namespace qv::game {

class branchanimation : public Component {
 public:
  static constexpr const char* kArrowState = "triggerendbranch";

  std::vector<Ref<BurstEmitter>> effects;
  Ref<MotionPlayer> anim;

  static void describe(TypeBuilder<branchanimation>& t) {
    t.field("effects", &branchanimation::effects).field("anim", &branchanimation::anim);
  }

  // After a physics step, when something enters the zone: an arrow ("ARROWS") bends the branch
  // and logs "Triggered"; then, whatever entered, every effect starts, in array order. Only
  // starts animations and particles.
  void on_trigger_begin(SceneObject& other) override;
};

}  // namespace qv::game
