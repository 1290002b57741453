/*
 * Steers the bow each frame and launches the projectile when asked. The bullet type copied from
 * the GameManager picks the aim: type 0 follows the pointer, type 1 the enemy chosen by the
 * auto-shoot selector. Both place the target marker and vise, then let turn_vise rotate vise part
 * of the way. ShootBullet checks whether a shot is allowed and InstantiateBullet performs it,
 * using the pose saved by aim_line_drawn when that is one frame old. FireInProgress blocks a
 * second shot meanwhile.
 */
#include "shooting/HeroTargetController.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/skeleton/SkeletonActor.h"
#include "projectiles/Ricochet.h"
#include "shooting/AngleText.h"
#include "shooting/AutoShootSelection.h"

namespace qv::game {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;

// The shortest turn from `from` to `to`, in degrees (-180, 180].
float turn_between(float from, float to) {
  // fmod keeps the sign of the difference, so both ends need folding. From 350 to 10 the
  // difference is -340, which becomes a turn of +20 instead of nearly a full circle back.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

// The bullet type is not registered, because on_frame copies it from the GameManager. ShootBullet
// is registered as a method, so its name here has to match whatever refers to it.
void HeroTargetController::describe(TypeBuilder<HeroTargetController>& t) {
  t.field("skeletonAnimation", &HeroTargetController::skeletonAnimation)
      .field("Prefabullet", &HeroTargetController::Prefabullet)
      .field("vise", &HeroTargetController::vise)
      .field("target", &HeroTargetController::target)
      .field("boneName", &HeroTargetController::boneName)
      .field("ArrowBoneName", &HeroTargetController::ArrowBoneName)
      .field("aim_region_scale", &HeroTargetController::aim_region_scale)
      .method("ShootBullet", &HeroTargetController::ShootBullet);
}

void HeroTargetController::on_create() {
  cam = Camera::main_camera(runtime());
  m_instance = this;
  // clamp_to_aim_region divides by this scale, so zero must not get through, and a negative one
  // would swap the bounds of its clamps.
  if (!std::isfinite(aim_region_scale) || aim_region_scale <= 0.0f) {
    log_once("HeroTargetController on " + object().path() + ": aim_region_scale must be above 0; 1 is used");
    aim_region_scale = 1.0f;
  }
  resolve();
}

void HeroTargetController::on_enable() { m_instance = this; }

void HeroTargetController::on_disable() {
  // A hero that no longer holds the instance must not disturb the one that took over.
  if (m_instance.get() != this) return;
  // The chooser hid this hero: the controller of the hero still shown takes over.
  m_instance = nullptr;
  runtime().for_each_object([&](SceneObject& o) {
    // Clearing m_instance above is what lets this search start. Once a live controller is found,
    // the same test turns the remaining visits into no-ops, so the first one found wins.
    if (m_instance || !o.active_in_hierarchy()) return;
    for (auto* c : o.get_components<HeroTargetController>())
      if (c != this && c->is_live()) {
        m_instance = c;
        return;
      }
  });
}

// Cheap to repeat: bones already found are kept, and both aim steps call this before touching
// them. When the skeleton is not ready the cached pointers are dropped, so they are looked up
// afresh later.
bool HeroTargetController::resolve() {
  if (!cam) cam = Camera::main_camera(runtime());
  SkeletonActor* s = skeletonAnimation.get();
  if (!s || !s->ready()) {
    bone = Arrowbone = nullptr;
    return false;
  }
  if (!bone) bone = s->find_bone(boneName);
  if (!Arrowbone) Arrowbone = s->find_bone(ArrowBoneName);
  const std::string where = "HeroTargetController on " + object().path() + ": ";
  if (!bone) log_once(where + "the skeleton " + s->skeleton.path + " has no bone \"" + boneName + "\" (boneName)");
  if (!Arrowbone) log_once(where + "the skeleton " + s->skeleton.path + " has no bone \"" + ArrowBoneName + "\" (ArrowBoneName)");
  return bone && Arrowbone;
}

void HeroTargetController::on_frame() {
  if (const GameManager* gm = GameManager::m_instance.get())
    if (slectedbullet != gm->bulletname) slectedbullet = gm->bulletname;
  // Other bullet types leave the aim where it is.
  if (slectedbullet == 0)
    Positionupdate();
  else if (slectedbullet == 1)
    auto_shoot_aim();
}

Vec2 HeroTargetController::clamp_to_aim_region(Vec2 units) const {
  const float s = aim_region_scale;
  // The height is clamped first because the minimum x depends on it.
  const float y = std::clamp(units.y, kMinAimY * s, kMaxAimY * s);
  const float region_y = y / s;
  // At scale 1 the minimum x is about 24.5 at height 0, 12 at height 27 and -6 at height 66. A
  // finger at (-20,27) therefore gives (12,27), and one at (0,80) gives (0,66).
  const float min_x = (region_y < 0.0f ? kMinAimXBelow : (162.0f - 6.0f * region_y) / 13.0f + 12.0f) * s;
  const float x = std::clamp(units.x, min_x, kMaxAimX * s);
  return {x, y};
}

void HeroTargetController::Positionupdate() {
  if (!resolve() || !cam) return;
  SkeletonActor& s = *skeletonAnimation;
  const Vec2 world = cam->screen_to_world(runtime().input().pointer_position(), runtime().screen_size());
  const auto units = s.world_to_units(world);
  if (!units) return;  // a skeleton scaled to nothing has no aim
  // The bone moves before the marker is placed, so target shows the clamped aim and not the raw
  // pointer position, and turn_vise then works from that.
  bone->set_local_position(clamp_to_aim_region(*units));
  if (target) target->set_position(s.bone_world_position(*bone));
  if (vise) vise->set_position(s.bone_world_position(*Arrowbone));
  turn_vise();
}

void HeroTargetController::auto_shoot_aim() {
  SceneObject* selector_object = runtime().find("AutoShoot");
  const AutoShootSelection* selector = selector_object ? selector_object->get_component<AutoShootSelection>() : nullptr;
  if (!selector) return;
  const auto& enemies = selector->enemy_list();
  const int index = selector->selected_index();
  // The selector's index may lie outside its list, for instance when the list is empty; the aim
  // then stays as it was.
  if (index < 0 || index >= static_cast<int>(enemies.size())) return;
  SceneObject* enemy = enemies[static_cast<size_t>(index)].get();
  if (!enemy || !resolve() || !target) return;
  SkeletonActor& s = *skeletonAnimation;
  target->set_position(enemy->position());
  const auto units = s.world_to_units(target->position());
  if (!units) return;
  if (vise) vise->set_position(s.bone_world_position(*Arrowbone));
  // Unlike the pointer aim, this position is not clamped. At scale 1 an enemy at (100,40) puts the
  // bone at (110,30), while vise still turns toward the enemy itself.
  bone->set_local_position({units->x + 10.0f * aim_region_scale, units->y - 10.0f * aim_region_scale});
  turn_vise();
}

void HeroTargetController::aim_line_drawn() {
  // The frame number is stored with the pose so that InstantiateBullet can tell a fresh line from
  // an old one.
  if (vise) drawn_ = DrawnVise{vise->position(), vise->rotation(), runtime().frame_count()};
}

void HeroTargetController::turn_vise() {
  if (!vise || !target) return;
  const Vec2 to = target->position() - vise->position();
  const float goal = std::atan2(to.y, to.x) * kDegreesPerRadian;
  // At 60 frames per second t is about 0.33, so a vise at 0 with its goal at 90 goes to 30, then
  // 50. The cap makes a frame of 0.05 seconds or longer land on the goal instead of overshooting
  // it.
  const float t = std::min(1.0f, kTurnRate * static_cast<float>(runtime().delta_time()));
  const float now = vise->rotation();
  vise->set_rotation(now + turn_between(now, goal) * t);
}

// Acts only in the frame the pointer goes up, so it has to be called during that frame. Nothing is
// changed until the checks have passed; the two that log report setup problems.
void HeroTargetController::ShootBullet() {
  GameManager* gm = GameManager::m_instance.get();
  if (!gm) return;
  if (gm->GameEnd) return;
  if (!runtime().input().pointer_went_up()) return;
  if (FireInProgress) return;
  if (gm->currentbullets < 1) return;
  if (slectedbullet < 0 || slectedbullet >= static_cast<int>(Prefabullet.size()) || Prefabullet[static_cast<size_t>(slectedbullet)].empty()) {
    log_once("HeroTargetController on " + object().path() + ": no projectile template for bullet type " + std::to_string(slectedbullet) +
                " in Prefabullet; no shot");
    return;
  }
  if (!vise) {
    log_once("HeroTargetController on " + object().path() + ": vise is not set; no shot");
    return;
  }
  InstantiateBullet(Prefabullet[static_cast<size_t>(slectedbullet)]);
}

void HeroTargetController::InstantiateBullet(const TemplateRef& prefab) {
  GameManager* gm = GameManager::m_instance.get();
  if (!gm || !vise) return;
  // The aim line on screen was drawn along `vise` in the last frame; this frame's aim step has
  // turned it a step further since (toward a finger that moved, or keys still turning it). The
  // arrow takes the line the player saw.
  if (drawn_ && drawn_->frame + 1 == runtime().frame_count()) {
    vise->set_position(drawn_->position);
    vise->set_rotation(drawn_->rotation);
  }
  // The lock and the cost are taken before the spawn, so the failure path at the end has to undo
  // both.
  FireInProgress = true;
  gm->spend_arrow();

  const bool missile = slectedbullet == 1;
  const Vec2 at = missile ? vise->position() - Vec2{0.0f, kMissileDrop} : vise->position();
  SceneObject* spawned = runtime().instantiate(prefab, at, vise->rotation());
  bullet = spawned;
  // Type 1 is spawned kMissileDrop lower and is not launched from here, so it needs no Ricochet;
  // other types do.
  Ricochet* arrow = spawned && !missile ? spawned->get_component<Ricochet>() : nullptr;
  if (spawned && (missile || arrow)) {
    if (arrow) arrow->lance(vise->right());
    return;
  }
  // Nothing will fly, so nothing would ever judge the shot and clear FireInProgress: the bow
  // would stay locked for the rest of the level. Give the arrow back instead.
  log("HeroTargetController on " + object().path() + ": template \"" + prefab.name + "\" " +
      (spawned ? "has no Ricochet to launch" : "could not be spawned") + "; the arrow is given back");
  if (spawned) runtime().remove(*spawned);
  bullet = nullptr;
  gm->give_back_arrow();
  FireInProgress = false;
}

// Replaces the projectile of a shot in progress, so it spends no arrow and leaves FireInProgress
// alone. The new one takes the point's rotation and, if it has a Ricochet, flies along its own
// right direction.
void HeroTargetController::reSpawnArrow(SceneObject& point) {
  log("Scene Name  " + runtime().active_scene_name());
  if (slectedbullet < 0 || slectedbullet >= static_cast<int>(Prefabullet.size())) {
    log_once("HeroTargetController on " + object().path() + ": no projectile template for bullet type " + std::to_string(slectedbullet) +
                " in Prefabullet; the portal spawns nothing");
    return;
  }
  const float angle = point.rotation();
  SceneObject* spawned = runtime().instantiate(Prefabullet[static_cast<size_t>(slectedbullet)], point.position(), angle);
  bullet = spawned;
  if (spawned)
    if (Ricochet* arrow = spawned->get_component<Ricochet>()) arrow->lance(spawned->right());
  log("rotation =" + decimal(z_angle(angle)));
}

}  // namespace qv::game
