#pragma once
// Makes the scene object "Music" from its template when the scene starts, unless one is there
// already (shown or hidden), so there is never a second one. Does not consult "MUSIC".

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class AddMusic : public Component {
 public:
  TemplateRef PrefabMusic;
  ObjectRef musicObj;

  static void describe(TypeBuilder<AddMusic>& t);
  void on_scene_start() override;

  // The object named "Music" that is not on its way out, shown or hidden; null when none.
  static SceneObject* find_music(const Runtime& rt);
};

}  // namespace qv::game
