#pragma once
// An explosive barrel: struck by an arrow or a box it blows up one physics step later. The blast
// shakes the map, shows its effect, throws every body in its circle away from it, kills the
// enemies whose colliders stand without a body of their own, sets off the other barrels in the
// circle 0.2 s later, removes the barrel and has the level judged once, 1 s after the last blast.
//
// The barrel's object carries the tag "Explosive" and a solid collider. The object named "hero"
// is never pushed; a body tagged "Explosive" is set off instead of pushed.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv {
class PhysicsBody;
}

namespace qv::game {

class ExplosionForce : public Component {
 public:
  static constexpr double kChainDelay = 0.2;
  static constexpr const char* kBlastTask = "waitAndExplode";
  static constexpr const char* kDelayTask = "waittoexplode";

  float force = 50.0f;
  float radius = 5.0f;
  float upliftModifer = 5.0f;
  Event TutorialTargetEvent;

  static void describe(TypeBuilder<ExplosionForce>& t);

  // Plays the blast sound and starts the blast, which runs after the next physics step. The
  // blast is centred on the barrel's own position whatever `position` says. A barrel whose blast
  // is already pending or done does not go off again (see the .cpp). Safe in any hook.
  void doExplosion(Vec2 position);
  // Starts the delayed detonation; content may bind it to an event.
  void waitandDoExplosion(float time);

  // Contact begins: an arrow raises TutorialTargetEvent and sets the barrel off, a box sets it
  // off, anything else is ignored. Runs after the physics step; only starts tasks.
  void on_contact_begin(const Contact& contact) override;

  // The push of one blast on one body at `body_position`: away from the centre with a linear
  // fall-off that is not clamped, plus a straight-up force set by the uplift value alone.
  static Vec2 blast_push(Vec2 body_position, float explosionForce, Vec2 explosionPosition, float explosionRadius,
                         float upliftModifier);

 private:
  void set_off();
  Vec2 barrel_position() const;
  Task waittoexplode(float time);
  Task waitAndExplode();
  void exploeotherthank(SceneObject& collider, float time);
  void AddExplosionForce(PhysicsBody& body, float explosionForce, Vec2 explosionPosition, float explosionRadius,
                         float upliftModifier);
  void waitveryfy();

  ObjectRef Barrel_;
  TemplateRef BlastEffect_;
};

}  // namespace qv::game
