#include "shooting/HeroIdle.h"

#include "menus/PlayerSettings.h"
#include "platform/core/TypeRegistry.h"
#include "shooting/HeroTargetController.h"
#include "shooting/QVNBeginnerView.h"

namespace qv::game {

void HeroIdle::describe(TypeBuilder<HeroIdle>& t) {
  t.field("model", &HeroIdle::model)
      .field("skeletonAnimation", &HeroIdle::skeletonAnimation)
      .field("animation", &HeroIdle::animation)
      .field("track", &HeroIdle::track)
      .field("after", &HeroIdle::after)
      .field("blend_in", &HeroIdle::blend_in)
      .field("blend_out", &HeroIdle::blend_out);
}

void HeroIdle::on_scene_start() {
  const SkeletonActor* s = skeletonAnimation.get();
  if (!s || !s->ready()) return;
  usable_ = s->instance()->data().find_animation(animation) != nullptr;
  if (!usable_)
    log("HeroIdle on " + object().path() + ": " + s->skeleton.path + " has no animation \"" + animation +
        "\"; the hero stands still between shots");
}

bool HeroIdle::ready() const {
  // The body state flickers back to idle each frame of an aim, so the held aim is read instead.
  if (!model || model->readytoaim || !QVNBeginnerView::canAIM) return false;
  const HeroTargetController* hero = HeroTargetController::m_instance.get();
  return !(hero && hero->FireInProgress);
}

void HeroIdle::on_frame() {
  SkeletonActor* s = skeletonAnimation.get();
  if (!usable_ || !s) return;
  // The setting is read only while he stands ready, not every frame of play.
  ready_for_ = ready() && !reduced_motion(runtime()) ? ready_for_ + runtime().delta_time() : 0.0;
  const bool want = ready_for_ >= after;
  if (want == idling_) return;
  idling_ = want;
  if (want) {
    if (PlayEntry* e = s->set_animation(track, animation, true)) e->set_mix_duration(blend_in);
  } else {
    s->add_empty_animation(track, blend_out, 0.0f);
  }
}

}  // namespace qv::game
