/*
 * Removes whatever AddMusic::find_music returns at scene start; an object already pending removal
 * is skipped there.
 */
#include "sound/DestroyMusic.h"

#include "sound/AddMusic.h"
#include "platform/core/Runtime.h"

namespace qv::game {

void DestroyMusic::on_scene_start() {
  musicObj = ObjectRef(AddMusic::find_music(runtime()));
  if (SceneObject* music = musicObj.get()) runtime().remove(*music);
}

}  // namespace qv::game
