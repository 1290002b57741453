#include "menus/DontDestroy.h"

#include "platform/core/Runtime.h"
#include "platform/render/UiLayer.h"

namespace qv::game {

void DontDestroy::on_create() {
  if (!instance) {
    instance = Ref<DontDestroy>(this);
    // Only a root can outlive its scene; one placed under another object is lifted out first.
    if (object().parent()) object().set_parent(nullptr);
    runtime().keep_across_loads(object());
  } else if (instance.get() != this) {
    runtime().remove(object());
  }
}

void DontDestroy::on_frame() {
  if (instance.get() != this) return;
  object().set_name(runtime().active_scene_name());
  if (!runtime().input().back_pressed()) return;
  for (SceneObject* alert : runtime().find_all_with_tag("Alert"))
    if (!alert->removal_pending()) return;
  UiLayer* canvas = runtime().find_first<UiLayer>();
  if (!canvas) {
    log("DontDestroy: no canvas in scene \"" + runtime().active_scene_name() + "\" to show the exit confirmation on");
    return;
  }
  SceneObject* confirm = runtime().instantiate(TemplateRef{"ConfirmScreen"}, &canvas->object());
  if (!confirm) return;
  log(confirm->name() + "Esc Pressing......");
  const std::string& scene = object().name();
  if (scene != "MainLevel" && scene != "index") confirm->set_local_scale({kLevelScale, kLevelScale});
}

}  // namespace qv::game
