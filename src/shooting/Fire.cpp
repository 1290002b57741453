/*
 * Shoots one arrow when the pointer is released and keeps the hero's look in step with whether the
 * bow is ready. on_frame decides between shoot_arrow and show_ready, with FireInProgress as the
 * lock between them. The bullet reference follows the arrow in flight, including one that
 * reSpawnArrow puts in its place, and its emptying is what reopens the bow when rearm_after_flight
 * is set.
 */
#include "shooting/Fire.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteVisual.h"
#include "platform/render/UiInputSystem.h"
#include "platform/store/PreferenceStore.h"
#include "projectiles/Ricochet.h"
#include "shooting/AngleText.h"
#include "sound/AudioManger.h"
#include "sound/MusicRule.h"

namespace qv::game {

// The bullet, the lock and the speaker are not registered here, since they are filled in at run
// time.
void Fire::describe(TypeBuilder<Fire>& t) {
  t.field("Prefabullet", &Fire::Prefabullet)
      .field("vise", &Fire::vise)
      .field("bras", &Fire::bras)
      .field("shoot", &Fire::shoot)
      .field("animator", &Fire::animator)
      .field("arrowReleased", &Fire::arrowReleased)
      .field("flames", &Fire::flames)
      .field("rearm_after_flight", &Fire::rearm_after_flight);
}

void Fire::on_create() { m_instance = this; }

void Fire::on_scene_start() { audio = object().get_component<Speaker>(); }

void Fire::on_frame() {
  // Done before the input is read, so a release in this same frame can already shoot again.
  if (rearm_after_flight && FireInProgress && !bullet) FireInProgress = false;
  const InputState& in = runtime().input();
  if (in.pointer_went_down()) {
    const auto* ui = runtime().system<UiInputSystem>();
    press_on_ui_ = in.pointer_over_ui() || (ui && ui->pointer_over_ui(runtime(), in.pointer_position()));
  }
  // A press on a button (the pause button, say) is the button's, not a shot.
  const bool released = in.pointer_went_up() && !press_on_ui_;
  GameManager* gm = GameManager::m_instance.get();
  if (gm && !gm->GameEnd && released && !FireInProgress && gm->currentbullets >= 1) {
    shoot_arrow();
    return;
  }
  // Repeated every frame while the bow is unlocked, so the ready look returns by itself after a
  // rearm.
  if (!FireInProgress) show_ready();
}

// Needs a live GameManager, which on_frame has checked. The failure exits come before the lock and
// spend_arrow, so a failed shot costs nothing and can be tried again.
void Fire::shoot_arrow() {
  GameManager& gm = *GameManager::m_instance;
  SceneObject* point = vise.get();
  if (!point || Prefabullet.empty()) {
    log_once("Fire on " + object().path() + ": " + (point ? "Prefabullet" : "vise") + " is not set; no shot");
    return;
  }
  // The arrow is drawn at the rotation of bras when that is set, but it is launched along the
  // right direction of vise.
  SceneObject* spawned = runtime().instantiate(Prefabullet, point->position(), bras ? bras->rotation() : point->rotation());
  Ricochet* arrow = spawned ? spawned->get_component<Ricochet>() : nullptr;
  if (!arrow) {
    // Nothing would fly, so the shot would cost an arrow for nothing: the bow stays ready.
    log_once("Fire on " + object().path() + ": template \"" + Prefabullet.name + "\" " +
                (spawned ? "has no Ricochet to launch" : "could not be spawned") + "; no shot");
    if (spawned) runtime().remove(*spawned);
    return;
  }
  FireInProgress = true;
  gm.spend_arrow();
  bullet = spawned;
  arrow->lance(point->right());
  if (is_rig())
    if (MotionPlayer* rig = animator.get()) {
      rig->set_bool("_relesearrow", true);
      rig->set_bool("readyaroow", false);
    }
  if (sound_on(runtime()))
    if (Speaker* speaker = audio.get()) speaker->play_once(shoot);
  if (!is_rig()) set_arm_sprite(0);
  if (SceneObject* f = flames.get()) f->set_active(false);
}

void Fire::show_ready() {
  if (is_rig()) {
    if (MotionPlayer* rig = animator.get()) {
      rig->set_bool("_relesearrow", false);
      rig->set_bool("readyaroow", true);
    }
  } else {
    set_arm_sprite(1);
  }
  if (SceneObject* f = flames.get()) f->set_active(true);
}

// Looks the arm up by name on each call. As show_ready calls this every frame, problems are logged
// once. With a single picture, entry 0 works and entry 1 leaves the arm unchanged.
void Fire::set_arm_sprite(size_t entry) {
  SceneObject* arm = runtime().find("ArmRotat");
  SpriteVisual* picture = arm ? arm->get_component<SpriteVisual>() : nullptr;
  if (!picture) {
    log_once("Fire on " + object().path() + ": no active object \"ArmRotat\" with a SpriteVisual, so the arm keeps its look");
    return;
  }
  if (entry >= arrowReleased.size()) {
    log_once("Fire on " + object().path() + ": arrowReleased needs 2 pictures (after the shot, ready), it has " +
                std::to_string(arrowReleased.size()));
    return;
  }
  picture->sprite = arrowReleased[entry];
}

// Continues a shot already paid for: no arrow is spent and the lock is not touched. Pointing
// bullet at the new arrow keeps the rearm check waiting for this one. The logged angle is wrapped,
// so -30 reads 330.
void Fire::reSpawnArrow(SceneObject& point) {
  log("Scene Name  " + runtime().active_scene_name());
  const float angle = point.rotation();
  SceneObject* spawned = Prefabullet.empty() ? nullptr : runtime().instantiate(Prefabullet, point.position(), angle);
  bullet = spawned;
  if (spawned)
    if (Ricochet* arrow = spawned->get_component<Ricochet>()) arrow->lance(spawned->right());
  log("rotation =" + decimal(z_angle(angle)));
}

}  // namespace qv::game
