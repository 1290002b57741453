#pragma once
// A body in the physics world, on the object it moves. Its colliders are the shape components
// on its object and on children that have no body of their own.
//
// Content fields:
//   kind              "dynamic"  "static" (never moves by itself), "kinematic" (moves at its own
//                                velocity, pushes dynamic bodies, is not pushed) or "dynamic"
//   gravity_scale     1          -100 to 100; 0 for things that fly straight
//   bullet            false      continuous collision against other moving bodies too, and every
//                                trigger crossed during a step is reported even when the body
//                                passes right through it within the step; for fast projectiles
//   fixed_rotation    false      contacts never turn it
//   velocity          [0, 0]     starting velocity, world units per second
//   angular_velocity  0          starting turn rate, degrees per second, counter-clockwise
//   linear_damping    0          0 to 1000
//   angular_damping   0          0 to 1000
//   can_sleep         true       a body at rest may sleep until something touches it
//
// Position and rotation follow the object: code that moves the object (or an ancestor) moves the
// body at the next physics step; after each step a moving body writes its position and rotation
// back to its object. Reparenting keeps the world position.
//
// Hooks: on_enable puts the body in the world, on_disable takes it out (its contacts end),
// on_remove destroys it. Once its object's removal is asked for, the body stops colliding before
// the next physics step even though the object lives until the end of the frame.
// Every method may be called from any hook, handlers included. Before the body is in the world
// (no physics system) the setters keep their values for when it is.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsFields.h"

namespace qv {

class PhysicsSystem;
struct BodyRecord;

enum class BodyKind { static_body, kinematic, dynamic };

struct GravityScaleRange {
  static constexpr float min = -100.0f, max = 100.0f;
};
struct DampingRange {
  static constexpr float min = 0.0f, max = 1000.0f;
};
using GravityScale = Bounded<GravityScaleRange>;
using Damping = Bounded<DampingRange>;

class PhysicsBody : public Component {
 public:
  static void describe(TypeBuilder<PhysicsBody>& t);
  ~PhysicsBody() override;

  BodyKind kind() const { return kind_; }
  void set_kind(BodyKind kind);

  Vec2 velocity() const;
  void set_velocity(Vec2 v);
  // Degrees per second, counter-clockwise positive.
  float angular_velocity() const;
  void set_angular_velocity(float degrees_per_second);

  // A force acts over the next physics step (and is then used up); an impulse changes the
  // velocity at once. Both at the centre of mass unless a world point is given.
  void add_force(Vec2 force);
  void add_force_at(Vec2 force, Vec2 world_point);
  void add_impulse(Vec2 impulse);
  void add_impulse_at(Vec2 impulse, Vec2 world_point);
  void add_torque(float torque);

  // Sum of its colliders' density times area; 0 for static and kinematic bodies.
  float mass() const;
  Vec2 center_of_mass() const;

  float gravity_scale() const { return gravity_scale_.value; }
  void set_gravity_scale(float scale);
  bool bullet() const { return bullet_; }
  void set_bullet(bool on);
  bool fixed_rotation() const { return fixed_rotation_; }
  void set_fixed_rotation(bool on);
  float linear_damping() const { return linear_damping_.value; }
  void set_linear_damping(float d);
  float angular_damping() const { return angular_damping_.value; }
  void set_angular_damping(float d);

  bool awake() const;
  void wake();
  // The body is in the world and takes part in steps.
  bool simulated() const;

  void on_enable() override;
  void on_disable() override;
  void on_remove() override;

 private:
  friend class PhysicsSystem;
  bool finite_or_log(Vec2 v, const char* what) const;
  bool finite_or_log(float v, const char* what) const;

  BodyKind kind_ = BodyKind::dynamic;
  GravityScale gravity_scale_{1.0f};
  bool bullet_ = false;
  bool fixed_rotation_ = false;
  Vec2 velocity_;
  float angular_velocity_ = 0.0f;
  Damping linear_damping_{0.0f};
  Damping angular_damping_{0.0f};
  bool can_sleep_ = true;

  PhysicsSystem* system_ = nullptr;
  BodyRecord* record_ = nullptr;
};

}  // namespace qv
