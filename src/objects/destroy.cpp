/*
 * Ties an object's life to a coroutine task: the wait is copied from temps at scene start, so a
 * later change to temps does not move the removal.
 */
#include "objects/destroy.h"

#include "platform/audio/Speaker.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

void destroy::on_create() {
  if (!runtime().has_prefs() || runtime().prefs().get_text("SOUND") != "OFF") return;
  if (Speaker* s = object().get_component<Speaker>()) s->stop();
}

void destroy::on_scene_start() { start_task("Detruit", Detruit(temps)); }

Task destroy::Detruit(double seconds) {
  co_await wait_seconds(seconds);
  runtime().remove(object());
}

}  // namespace qv::game
