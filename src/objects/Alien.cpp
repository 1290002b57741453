/*
 * Carries an enemy from its killing blow to its removal. Killers either call Dead() directly or,
 * in the case of a box, set boxhit, which on_frame turns into the same call one frame step later.
 * Alreaddead_ lets the one-time effects through once, and the object then goes either at once or
 * at the end of the Fade task.
 */
#include "objects/Alien.h"

#include <functional>

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/SpriteVisual.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
// Adds to each order instead of setting it, so the effect's parts keep their order among
// themselves: with by = 10, orders 2 and 5 become 12 and 15.
void raise_drawing_order(SceneObject& root, int by) {
  // A std::function because the lambda has to call itself for the children.
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    for (auto* v : o.get_components<SpriteVisual>()) v->sorting_order += by;
    for (auto* e : o.get_components<BurstEmitter>()) e->sorting_order += by;
    for (const auto& ch : o.children()) walk(*ch);
  };
  walk(root);
}
}  // namespace

void Alien::describe(TypeBuilder<Alien>& t) {
  t.field("splash", &Alien::splash)
      .field("splashEffect", &Alien::splashEffect)
      .field("Blood", &Alien::Blood)
      .field("Animator", &Alien::Animator)
      .field("boxhit", &Alien::boxhit)
      .field("count", &Alien::count)
      .field("TutorialTargetEvent", &Alien::TutorialTargetEvent)
      .method("Dead", &Alien::Dead);
}

void Alien::Dead() {
  TutorialTargetEvent.invoke();
  if (Alreaddead_) return;
  Alreaddead_ = true;
  GameManager* gm = GameManager::m_instance.get();
  if (gm && gm->bulletname == 1) gm->resetbullettype();
  MotionPlayer* animator = Animator.get();
  if (animator) animator->play(kDeadState);
  // With the offset of (0.3, -2), an enemy at (5, 3) leaves its blood at (5.3, 1).
  const Vec2 at = object().position();
  if (!Blood.empty()) runtime().instantiate(Blood, Vec2{at.x + kBloodOffset.x, at.y + kBloodOffset.y}, 0.0f);
  spawn_splash();
  if (animator) start_task("Fade", Fade());
  else runtime().remove(object());
}

void Alien::spawn_splash() {
  const int index = runtime().active_scene_build_index();
  // Build index 21 still takes splashEffect; 22 is the first to take splash.
  const bool late_scene = index >= kFirstSplashScene;
  const TemplateRef& effect = late_scene ? splash : splashEffect;
  if (effect.empty()) {
    log("Alien on \"" + object().path() + "\": " + (late_scene ? "splash" : "splashEffect") + " is not set (scene build index " +
        std::to_string(index) + "), so it dies without a splash");
    return;
  }
  SceneObject* copy = runtime().instantiate(effect, object().position(), 0.0f);
  if (copy && !late_scene) raise_drawing_order(*copy, kSplashEffectNearer);
}

Task Alien::Fade() {
  co_await wait_seconds(kFadeSeconds);
  runtime().remove(object());
}

void Alien::on_frame() {
  if (!boxhit) return;
  // Must be read before Dead(), which sets the flag; read afterwards, no box kill would ever count
  // as a fresh one.
  const bool was_alive = !Alreaddead_;
  Dead();
  if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySound("Die");
  GameManager* gm = GameManager::m_instance.get();
  if (gm) gm->enemy_down(was_alive);
  boxhit = false;
}

}  // namespace qv::game
