/*
 * Settles which object a scene uses as "Music": the start hook adopts the one the search finds and
 * instantiates the template only when there is none.
 */
#include "sound/AddMusic.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void AddMusic::describe(TypeBuilder<AddMusic>& t) { t.field("PrefabMusic", &AddMusic::PrefabMusic); }

SceneObject* AddMusic::find_music(const Runtime& rt) {
  SceneObject* found = nullptr;
  rt.for_each_object([&found](SceneObject& o) {
    if (!found && o.name() == "Music" && !o.removal_pending()) found = &o;
  });
  return found;
}

void AddMusic::on_scene_start() {
  musicObj = ObjectRef(find_music(runtime()));
  if (musicObj) return;
  if (PrefabMusic.empty()) {
    log("AddMusic on \"" + object().path() + "\": PrefabMusic is not set, so no music object is made");
    return;
  }
  SceneObject* made = runtime().instantiate(PrefabMusic, Vec2{}, 0.0f);
  if (!made) return;
  // find_music matches on the name alone, so a later search finds the new object only if it
  // carries exactly this name.
  made->set_name("Music");
  musicObj = ObjectRef(made);
}

}  // namespace qv::game
