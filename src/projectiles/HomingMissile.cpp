/*
 * Flies a missile from the enemy index chosen on "AutoShoot" to a kill or an early end. The target
 * is taken once at scene start, each physics step sets turn and velocity from it, and the trigger
 * callback makes the kill. Two timers lead to the same end_flight, whose pending-removal check
 * lets just the first ending count.
 */
#include "projectiles/HomingMissile.h"

#include <sstream>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "projectiles/AutoShootScript.h"
#include "sound/AudioManger.h"
#include "sound/MusicRule.h"

namespace qv::game {

namespace {
AutoShootScript* selector(const Runtime& rt) {
  SceneObject* o = rt.find("AutoShoot");
  return o ? o->get_component<AutoShootScript>() : nullptr;
}
}  // namespace

void HomingMissile::describe(TypeBuilder<HomingMissile>& t) {
  t.field("audio", &HomingMissile::audio)
      .field("speed", &HomingMissile::speed)
      .field("rotateSpeed", &HomingMissile::rotateSpeed)
      .field("Ricoche", &HomingMissile::Ricoche);
}

float HomingMissile::steering(Vec2 position, Vec2 up, Vec2 goal) const {
  Vec2 d = goal - position;
  const float len = d.length();
  d = len > 0.00001f ? d / len : Vec2{};
  // Cross product of the unit direction and up, the sine of the angle between them. With up (0, 1)
  // and the goal to the right, d is (1, 0), c is 1 and the result is -200 at the default
  // rotateSpeed: a clockwise turn toward the goal.
  const float c = d.x * up.y - d.y * up.x;
  return -c * rotateSpeed;
}

void HomingMissile::on_create() {
  if (!sound_on(runtime())) return;
  if (Speaker* s = audio.get()) s->play();
}

void HomingMissile::on_scene_start() {
  rb = object().get_component<PhysicsBody>();
  if (!rb) log("HomingMissile on " + object().path() + ": no PhysicsBody, so the missile cannot fly");
  const AutoShootScript* s = selector(runtime());
  const int index = s ? s->NumberOFObject : 0;
  // The index is checked against the list because enemies may have gone since it was chosen; out
  // of range leaves the target empty.
  if (s && index >= 0 && index < static_cast<int>(s->array.size())) target = s->array[static_cast<size_t>(index)];
  if (!target) {
    log(s ? "HomingMissile: no enemy at index " + std::to_string(index) + " of AutoShoot's array; the missile ends at once"
          : std::string("HomingMissile: no AutoShootScript on an object named \"AutoShoot\"; the missile ends at once"));
    end_flight();
    return;
  }
  had_target_ = true;
  // At the default speed 5 and rotateSpeed 200 (about 3.49 rad/s) the tightest circle has a radius
  // of about 1.43 units, so a closer target off to the side can be missed repeatedly.
  start_task(kFlightTask, end_after(kMaxFlightSeconds));
}

void HomingMissile::on_physics_step() {
  PhysicsBody* body = rb.get();
  if (!body || !had_target_ || object().removal_pending()) return;
  const SceneObject* goal = target.get();
  const Vec2 up = object().up();
  // Once set, lost_ stays set, so the timer starts once and a hidden target that reappears is not
  // chased.
  if (!lost_ && (!goal || !goal->active_in_hierarchy())) {
    lost_ = true;
    target = ObjectRef{};
    std::ostringstream line;
    line << "HomingMissile: its target is gone; it flies straight on and ends in " << kLostTargetSeconds << " s";
    log(line.str());
    start_task(kLostTargetTask, end_after(kLostTargetSeconds));
  }
  // The goal is read only while lost_ is false, which the block above guarantees means it is not
  // null.
  body->set_angular_velocity(lost_ ? 0.0f : steering(object().position(), up, goal->position()));
  body->set_velocity(up * speed);
}

void HomingMissile::on_trigger_begin(SceneObject& other) {
  if (lost_ || object().removal_pending() || &other != target.get()) return;
  Alien* alien = other.get_component<Alien>();
  if (!alien) return;
  if (!Ricoche.empty()) runtime().instantiate(Ricoche, object().position(), 0.0f);
  // Read before Dead() changes it, so the controller learns whether this hit made the kill.
  const bool was_alive = !alien->Alreaddead();
  alien->Dead();
  if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySound("AutoShootDie");
  // Removal is requested before the controller is told, so a timer or second trigger arriving now
  // finds the flight already over.
  runtime().remove(object());
  GameManager* gm = GameManager::m_instance.get();
  if (gm) gm->enemy_down(was_alive);
  if (AutoShootScript* s = selector(runtime())) s->NumberOFObject = 0;
}

void HomingMissile::end_flight() {
  if (object().removal_pending()) return;
  runtime().remove(object());
  if (GameManager* gm = GameManager::m_instance.get()) gm->verify();
  if (AutoShootScript* s = selector(runtime())) s->NumberOFObject = 0;
}

Task HomingMissile::end_after(double seconds) {
  co_await wait_seconds(seconds);
  end_flight();
}

}  // namespace qv::game
