/*
 * Gives an arrow its first push at scene start by handing its own right direction to the Ricochet
 * beside it.
 */
#include "projectiles/Arrowmultiplier.h"

#include "platform/core/SceneObject.h"
#include "projectiles/Ricochet.h"

namespace qv::game {

void Arrowmultiplier::on_scene_start() {
  if (Ricochet* arrow = object().get_component<Ricochet>())
    arrow->lance(object().right());
  else
    log("Arrowmultiplier on " + object().path() + ": no Ricochet on this object, so nothing is launched");
}

}  // namespace qv::game
