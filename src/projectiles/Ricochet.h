#pragma once
// The arrow: launched along the bow's spawn point, moved and bounced by physics, turned along
// its velocity every frame, deciding at each contact by the other party's tag what happens, and
// ending its flight after its last bounce or 5 s, when it has the level judged.
//
// The arrow's object carries the tag "ARROWS", a PhysicsBody (no gravity, a bullet) and a solid
// collider whose material gives full bounciness without friction: every rebound is the physics
// engine's answer, the arrow never changes its own speed or direction.

#include "platform/audio/Speaker.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv {
class PhysicsBody;
}  // namespace qv

namespace qv::game {

class Ricochet : public Component {
 public:
  // A flight that has not ended by then ends on its own, after this many seconds of game time.
  static constexpr double kFlightSeconds = 5.0;
  // The push a box gets from an arrow, times the arrow's right direction.
  static constexpr float kBoxImpulse = 10.0f;
  // The name of the time-out task, so it can be told apart in reports and stopped by name.
  static constexpr const char* kTimeoutTask = "FlightTimeout";

  float speed = 30.0f;
  int count = 0;
  int Maxcount = 0;
  Ref<Speaker> audio;
  ClipRef bounce;
  TemplateRef Ricoche;
  bool infinityLife = false;
  // Our world is flat: the direction's depth part has no meaning here, so only x and y are kept.
  Vec2 directionForInfinityLife;
  ObjectRef newvisepoin1;
  int NumberOfGrulks = 0;

  static void describe(TypeBuilder<Ricochet>& t);

  // Sets the body's velocity to direction × speed; the direction is not normalised, so a longer
  // one flies faster. May be called from any hook, also right after the arrow was copied.
  void lance(Vec2 direction);

  // Runs when the copy is made (fields applied): starts the launch sound unless endless.
  void on_create() override;
  // Runs before the arrow's first physics step: launches an endless arrow, or starts the
  // time-out; notes the level's kill count so the laugh can tell whether this flight killed.
  void on_scene_start() override;
  // Every frame: turns the arrow along its velocity. Touches only the transform.
  void on_frame() override;
  // After a physics step, for each solid contact that began: acts by the other party's tag. May
  // push bodies, copy the hit effect, judge the level and remove the arrow.
  void on_contact_begin(const Contact& contact) override;
  // After a physics step, for each trigger the arrow entered: kills an enemy ("Alien").
  void on_trigger_begin(SceneObject& other) override;

 private:
  // verify, the laugh when nothing was killed since launch, and the removal. Runs at most once:
  // a flight that already ended (its removal asked for) ignores later endings in the frame.
  void end_flight();
  // The hit effect at the contact's first point, and the bounce sound when the arrow's speaker
  // is silent and sound is on.
  void hit_effect_and_bounce(const Contact& contact);
  void enter_portal(SceneObject& portal);
  PhysicsBody* body() const;
  Task flight_timeout();
};

}  // namespace qv::game
