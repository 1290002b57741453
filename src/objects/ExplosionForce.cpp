#include "objects/ExplosionForce.h"

#include <algorithm>
#include <vector>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "platform/core/MethodCall.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
// An offset no longer than this has no direction: a body at the centre is not thrown sideways.
constexpr float kZeroDirection = 0.00001f;
}  // namespace

void ExplosionForce::describe(TypeBuilder<ExplosionForce>& t) {
  t.field("force", &ExplosionForce::force)
      .field("radius", &ExplosionForce::radius)
      .field("upliftModifer", &ExplosionForce::upliftModifer)
      .field("Barrel", &ExplosionForce::Barrel_)
      .field("BlastEffect", &ExplosionForce::BlastEffect_)
      .field("TutorialTargetEvent", &ExplosionForce::TutorialTargetEvent)
      .method("waitandDoExplosion", &ExplosionForce::waitandDoExplosion);
}

Vec2 ExplosionForce::barrel_position() const {
  if (SceneObject* b = Barrel_.get()) return b->position();
  return object().position();
}

void ExplosionForce::on_contact_begin(const Contact& contact) {
  if (!contact.other) return;
  SceneObject& other = *contact.other;
  if (other.compare_tag("ARROWS")) {
    TutorialTargetEvent.invoke();
    set_off();
  } else if (other.compare_tag("box")) {
    set_off();
  }
}

void ExplosionForce::set_off() { doExplosion(barrel_position()); }

void ExplosionForce::doExplosion(Vec2 /*position: the blast is always centred on the barrel itself*/) {
  // One barrel makes one blast: an arrow and a box striking it in the same step, or two chains
  // reaching it together, would otherwise push everything twice and sound twice.
  if (object().removal_pending() || task_running(kBlastTask)) return;
  if (AudioManger* player = AudioManger::Instance(runtime())) player->PlaySoundThird("blast");
  start_task(kBlastTask, waitAndExplode());
}

void ExplosionForce::waitandDoExplosion(float time) { start_task(kDelayTask, waittoexplode(time)); }

Task ExplosionForce::waittoexplode(float time) {
  co_await wait_seconds(time);
  doExplosion(barrel_position());
}

Task ExplosionForce::waitAndExplode() {
  co_await next_physics_step();
  Runtime& rt = runtime();
  if (SceneObject* map = rt.find("Map")) call_method(*map, "ShakeBehavior", "TriggerShake");

  const Vec2 centre = object().position();
  std::vector<ShapeHit> hits;
  if (auto* physics = rt.system<PhysicsSystem>()) hits = physics->shapes_in_circle(centre, radius);
  // Meant 10 units nearer the viewer than the barrel; in our flat world nearness is drawing
  // order, which the effect's template sets above everything in a level.
  if (!BlastEffect_.empty()) rt.instantiate(BlastEffect_, centre, 0.0f);

  GameManager* gm = GameManager::m_instance.get();
  std::vector<const PhysicsBody*> pushed;
  for (const ShapeHit& hit : hits) {
    if (!hit.object) continue;
    SceneObject& o = *hit.object;
    PhysicsBody* body = o.get_component<PhysicsBody>();
    if (body && o.name() != "hero" && !o.compare_tag("Explosive")) {
      // A body with several colliders in the circle is thrown once, not once per collider.
      if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
      pushed.push_back(body);
      AddExplosionForce(*body, force, centre, radius, upliftModifer);
    } else if (Alien* alien = o.get_component<Alien>()) {
      const bool was_alive = !alien->Alreaddead();
      alien->Dead();
      if (gm) gm->enemy_down(was_alive, GameManager::Judge::by_caller);
    } else if (o.compare_tag("Explosive")) {
      exploeotherthank(o, static_cast<float>(kChainDelay));
    }
  }
  rt.remove(object());
  waitveryfy();
}

void ExplosionForce::exploeotherthank(SceneObject& collider, float time) {
  ExplosionForce* other = collider.get_component<ExplosionForce>();
  if (!other) {
    log("ExplosionForce: \"" + collider.path() + "\" is tagged \"Explosive\" but has no ExplosionForce, so it does not go off");
    return;
  }
  // Its own barrel is among the colliders found; that wait dies with the barrel's removal.
  other->waitandDoExplosion(time);
}

Vec2 ExplosionForce::blast_push(Vec2 body_position, float explosionForce, Vec2 explosionPosition, float explosionRadius,
                                float upliftModifier) {
  const Vec2 offset = body_position - explosionPosition;
  const float distance = offset.length();
  const float falloff = 1.0f - distance / explosionRadius;
  Vec2 push;
  if (distance > kZeroDirection) push = offset / distance * (explosionForce * falloff);
  if (upliftModifier != 0.0f) push += Vec2{0.0f, 1.0f} * (explosionForce * (1.0f - upliftModifier / explosionRadius));
  return push;
}

void ExplosionForce::AddExplosionForce(PhysicsBody& body, float explosionForce, Vec2 explosionPosition, float explosionRadius,
                                       float upliftModifier) {
  // A radius of 0 would divide by zero; such a circle finds nothing anyway but a point on it.
  if (explosionRadius <= 0.0f) return;
  body.add_force(blast_push(body.object().position(), explosionForce, explosionPosition, explosionRadius, upliftModifier));
}

void ExplosionForce::waitveryfy() {
  if (GameManager* gm = GameManager::m_instance.get()) gm->waitveryfy();
}

}  // namespace qv::game
