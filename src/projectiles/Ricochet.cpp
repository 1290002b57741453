/*
 * Runs an arrow's whole flight around a body that physics moves. Launch sets the velocity once,
 * each frame turns the transform to follow it, and contacts and triggers decide by tag whether the
 * arrow bounces on, ends or kills. The kill count noted at scene start is compared at the end of
 * the flight to choose the laugh. An endless arrow skips the time-out and the contact rules but
 * still kills enemies it overlaps.
 */
#include "projectiles/Ricochet.h"

#include <cmath>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "objects/portalexitdata.h"
#include "platform/audio/Speaker.h"
#include "platform/core/MethodCall.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/store/PreferenceStore.h"
#include "shooting/HeroTargetController.h"
#include "sound/AudioManger.h"
#include "sound/MusicRule.h"

namespace qv::game {

namespace {
// 180 divided by pi, so atan2's pi/2 becomes 90.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kSameAngle = 1e-3f;  // degrees
// The hero the game starts with; the menus write it under "Player" when the key is absent.
constexpr const char* kDefaultHero = "Tarvik";

GameManager* level_controller() { return GameManager::m_instance.get(); }
}  // namespace

void Ricochet::describe(TypeBuilder<Ricochet>& t) {
  t.field("speed", &Ricochet::speed)
      .field("count", &Ricochet::count)
      .field("Maxcount", &Ricochet::Maxcount)
      .field("audio", &Ricochet::audio)
      .field("bounce", &Ricochet::bounce)
      .field("Ricoche", &Ricochet::Ricoche)
      .field("infinityLife", &Ricochet::infinityLife)
      .field("directionForInfinityLife", &Ricochet::directionForInfinityLife);
}

// Looked up on each call and not cached, so lance works on a fresh copy before on_scene_start has
// run.
PhysicsBody* Ricochet::body() const { return object().get_component<PhysicsBody>(); }


void Ricochet::lance(Vec2 direction) {
  PhysicsBody* b = body();
  if (!b) {
    log("Ricochet on \"" + object().path() + "\": no PhysicsBody on the arrow, so it cannot be launched");
    return;
  }
  // With speed 30, direction (0.6, 0.8) gives velocity (18, 24).
  b->set_velocity(Vec2{direction.x * speed, direction.y * speed});
}

void Ricochet::on_create() {
  if (infinityLife || !sound_on(runtime())) return;
  if (Speaker* s = audio.get()) s->play();
}

void Ricochet::on_scene_start() {
  if (infinityLife) lance(directionForInfinityLife);
  else start_task(kTimeoutTask, flight_timeout());
  // The baseline for the laugh: it must be taken before this arrow can kill anything.
  if (GameManager* gm = level_controller()) NumberOfGrulks = gm->HitedEnemies;
}

Task Ricochet::flight_timeout() {
  co_await wait_seconds(kFlightSeconds);
  end_flight();
}

void Ricochet::on_frame() {
  const PhysicsBody* b = body();
  if (!b) return;
  const Vec2 v = b->velocity();
  // Below a speed of about 0.00001 the direction means nothing, and atan2(0, 0) would snap the
  // arrow to angle 0, so it keeps its last rotation.
  if (v.x * v.x + v.y * v.y < 1e-10f) return;
  const float angle = std::atan2(v.y, v.x) * kDegreesPerRadian;
  // Setting the transform makes the physics bridge re-place the body at the next step; between
  // bounces the direction does not change, so leave the body alone then.
  const float off = std::remainder(angle - object().rotation(), 360.0f);
  if (std::fabs(off) > kSameAngle) object().set_rotation(angle);
}

void Ricochet::end_flight() {
  // The time-out and the last bounce can both arrive before the object is gone; the second one
  // stops here, so the level is not judged twice.
  if (object().removal_pending()) return;
  if (GameManager* gm = level_controller()) {
    gm->verify();
    // An unchanged count means no kill was counted since launch: noted 2 and still 2 laughs, 3
    // does not.
    if (NumberOfGrulks == gm->HitedEnemies)
      if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySound("GrulkLough");
  }
  runtime().remove(object());
}

void Ricochet::hit_effect_and_bounce(const Contact& contact) {
  // Reads the first contact point, so callers must have ruled out a contact without points, as
  // on_contact_begin does.
  if (!Ricoche.empty()) runtime().instantiate(Ricoche, contact.points[0], 0.0f);
  // The launch sound is the speaker's own voice and earlier bounces are one-shots on it: while
  // either still sounds, this bounce stays silent.
  Speaker* s = audio.get();
  if (s && !s->any_playing() && sound_on(runtime())) s->play_once(bounce);
}

void Ricochet::enter_portal(SceneObject& portal) {
  // Asked for first, so the arrow ends even when one of the lookups below fails and no replacement
  // is spawned.
  runtime().remove(object());
  const auto* exit_data = portal.get_component<portalexitdata>();
  newvisepoin1 = exit_data ? exit_data->exitportal : ObjectRef{};
  SceneObject* exit_point = newvisepoin1.get();
  if (!exit_point) {
    log("Ricochet: portal \"" + portal.path() + "\" has no exit point, so the arrow ends there");
    return;
  }
  // The stored hero name is also the name of the hero's scene object; without preferences the
  // default hero is looked up.
  const std::string hero_name = runtime().has_prefs() ? runtime().prefs().get_text("Player", kDefaultHero) : kDefaultHero;
  SceneObject* hero = runtime().find(hero_name);
  HeroTargetController* controller = hero ? hero->get_component<HeroTargetController>() : nullptr;
  if (!controller) {
    log("Ricochet: no hero named \"" + hero_name + "\" with a HeroTargetController, so the portal spawns no arrow");
    return;
  }
  // The hero makes the new arrow at the exit, so it starts with its own bounce count and time-out.
  controller->reSpawnArrow(*exit_point);
}

void Ricochet::on_contact_begin(const Contact& contact) {
  GameManager* gm = level_controller();
  // Endless arrows ignore contacts, and after the game has ended a late hit must not judge the
  // level again.
  if (infinityLife || contact.point_count == 0 || (gm && gm->GameEnd)) return;
  // One physics step can report several contacts; after the first has ended the arrow, the rest
  // are dropped.
  if (object().removal_pending() || !contact.other) return;
  SceneObject& other = *contact.other;

  if (other.compare_tag("box")) {
    if (PhysicsBody* box = other.get_component<PhysicsBody>()) {
      // The push follows the arrow's transform, not its velocity after the rebound: facing
      // straight up, right is (0, 1) and the impulse is (0, 10).
      const Vec2 r = object().right();
      box->add_impulse(Vec2{kBoxImpulse * r.x, kBoxImpulse * r.y});
    }
    hit_effect_and_bounce(contact);
    if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySoundFourth();
    if (gm) gm->verify();
    runtime().remove(object());
  } else if (other.compare_tag("button")) {
    hit_effect_and_bounce(contact);
    call_method(other, "ButtonDoor", "ClickButton");
    if (gm) gm->verify();
    runtime().remove(object());
  } else if (other.compare_tag("portal")) {
    enter_portal(other);
  } else if (other.compare_tag("Explosive")) {
    if (gm) gm->verify();
    runtime().remove(object());
  } else if (other.compare_tag("Alien")) {
    // Enemies are killed by overlap, never by contact; the physics bounce is all that happens.
  } else {
    hit_effect_and_bounce(contact);
    ++count;
    // With Maxcount 3 the third bounce ends the flight; with 0 the first one does.
    if (count >= Maxcount) end_flight();
  }
}

void Ricochet::on_trigger_begin(SceneObject& other) {
  if (!other.compare_tag("Alien")) return;
  if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySound("Die");
  GameManager* gm = level_controller();
  // Read before the kill is reported, because the calls below may change the loaded bullet kind.
  const int kind_before = gm ? gm->bulletname : 0;
  Alien* alien = other.get_component<Alien>();
  if (!alien) {
    log("Ricochet: \"" + other.path() + "\" is tagged \"Alien\" but has no Alien component, so nothing dies");
    return;
  }
  const bool was_alive = !alien->Alreaddead();
  alien->Dead();
  // The arrow is not removed here and can kill again, so judging is left to the verify call at the
  // end of its flight.
  if (gm) gm->enemy_down(was_alive, GameManager::Judge::by_caller);
  if (kind_before == 1 && gm) gm->SetBulletType();
}

}  // namespace qv::game
