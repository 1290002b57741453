/*
 * Guards scene changes and runs them behind a loading screen. open puts the screen up and then
 * hands the load to a task on the owner.
 */
#include "menus/SceneOpener.h"

#include "platform/core/Runtime.h"
#include "platform/render/UiLayer.h"

namespace qv::game {

namespace {

// Inputs are parameters, as the coroutine rules of this compiler demand.
Task load_behind(Runtime* rt, std::string scene, ObjectRef screen) {
  // The task takes the scene name by value, since the caller's string may be gone when it resumes.
  if (!rt->load_scene(scene)) {
    // The loader has logged why; take the screen away so the scene stays usable.
    if (SceneObject* s = screen.get()) rt->remove(*s);
    co_return;
  }
  while (rt->scene_load_pending()) co_await next_frame();
}

bool loading_screen_shown(const Runtime& rt) {
  bool shown = false;
  rt.for_each_object([&shown](SceneObject& o) {
    // A screen awaiting removal does not count, so after a failed load the buttons respond again.
    if (!shown && o.name() == SceneOpener::kTemplate && !o.removal_pending() && o.active_in_hierarchy()) shown = true;
  });
  return shown;
}

}  // namespace

bool SceneOpener::busy(const Runtime& rt) { return rt.scene_load_pending() || loading_screen_shown(rt); }

bool SceneOpener::open(Component& owner, const std::string& scene, bool scaled) {
  Runtime& rt = owner.runtime();
  if (busy(rt)) return false;
  SceneObject* screen = nullptr;
  if (UiLayer* canvas = rt.find_first<UiLayer>()) {
    screen = rt.instantiate(TemplateRef{kTemplate}, &canvas->object());
    if (screen) {
      // loading_screen_shown looks for exactly this name, so the copy must carry it for busy to
      // see it.
      screen->set_name(kTemplate);
      if (scaled) screen->set_local_scale({kMenuScale, kMenuScale});
    }
  } else {
    owner.log("No canvas in scene \"" + rt.active_scene_name() + "\" for the loading screen; opening \"" + scene + "\" without it");
  }
  owner.start_task("LoadScene", load_behind(&rt, scene, ObjectRef(screen)));
  return true;
}

}  // namespace qv::game
