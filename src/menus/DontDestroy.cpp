/*
 * Keeps one object alive through a static reference and turns the back key into an exit
 * confirmation. on_create settles which object holds that reference, and on_frame returns at once
 * for the others.
 */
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

UiLayer* DontDestroy::front_canvas() const {
  UiLayer* front = nullptr;
  runtime().for_each_object([&](SceneObject& o) {
    // Roots only: a nested layer is skipped, as is an object already on its way out.
    if (!o.active_in_hierarchy() || o.removal_pending() || o.parent()) return;
    // The strict comparison means that of two layers with equal order the first one visited stays
    // chosen.
    if (UiLayer* layer = o.get_component<UiLayer>(); layer && layer->enabled() && (!front || layer->order > front->order))
      front = layer;
  });
  return front ? front : runtime().find_first<UiLayer>();
}

void DontDestroy::on_frame() {
  if (instance.get() != this) return;
  // The object's own name doubles as the scene name that picks the scale below, so this must run
  // before that test.
  object().set_name(runtime().active_scene_name());
  if (!runtime().input().back_pressed()) return;
  for (SceneObject* alert : runtime().find_all_with_tag("Alert"))
    if (!alert->removal_pending()) return;
  UiLayer* canvas = front_canvas();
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
