#include "level/levelno.h"

#include "level/LevelName.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void levelno::describe(TypeBuilder<levelno>& t) { t.field("levelname", &levelno::levelname); }

void levelno::on_create() {
  TextLabel* label = levelname.get();
  if (!label) return;
  const std::string& scene = runtime().active_scene_name();
  if (const auto n = level_number(scene)) {
    label->text = "Level " + std::to_string(*n);
  } else {
    label->text = scene;
    log("levelno: scene \"" + scene + "\" is not named \"Level\" followed by a number; the label shows the scene's name");
  }
}

}  // namespace qv::game
