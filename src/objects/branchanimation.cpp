/*
 * Turns a trigger entry into animation and particles; an unset anim or effect is skipped, and an
 * arrow is logged either way.
 */
#include "objects/branchanimation.h"

#include "platform/core/SceneObject.h"

namespace qv::game {

void branchanimation::on_trigger_begin(SceneObject& other) {
  if (other.compare_tag("ARROWS")) {
    if (MotionPlayer* player = anim.get()) player->play(kArrowState);
    log("Triggered");
  }
  for (const auto& effect : effects)
    if (BurstEmitter* e = effect.get()) e->play();
}

}  // namespace qv::game
