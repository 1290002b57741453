/*
 * Keeps body settings in the component's own fields and mirrors them to the Box2D body reached
 * through record_ while there is one. Setters write the field first, so a value set early is
 * picked up when the system makes the body. The enable, disable, remove and destroy paths only
 * forward to the PhysicsSystem found in on_enable. Forces, impulses and torques need a live body
 * and do nothing without one. Calls whose result depends on mass or its centre first flush the
 * pending colliders.
 */
#include "platform/physics/PhysicsBody.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRecord.h"
#include "platform/physics/PhysicsCodecs.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsSystem.h"

namespace qv {

void PhysicsBody::describe(TypeBuilder<PhysicsBody>& t) {
  t.field("kind", &PhysicsBody::kind_)
      .field("gravity_scale", &PhysicsBody::gravity_scale_)
      .field("bullet", &PhysicsBody::bullet_)
      .field("fixed_rotation", &PhysicsBody::fixed_rotation_)
      .field("velocity", &PhysicsBody::velocity_)
      .field("angular_velocity", &PhysicsBody::angular_velocity_)
      .field("linear_damping", &PhysicsBody::linear_damping_)
      .field("angular_damping", &PhysicsBody::angular_damping_)
      .field("can_sleep", &PhysicsBody::can_sleep_);
}

// The match is exact and case-sensitive; any other string fails compilation with the content path
// in the message.
Setter<BodyKind> FieldCodec<BodyKind>::compile(const json& j, const std::string& p, CompileContext& cx) {
  if (!j.is_string()) detail::wrong_kind(cx, p, "a body kind", j);
  const std::string s = j.get<std::string>();
  if (s == "static") return constant_setter(BodyKind::static_body);
  if (s == "kinematic") return constant_setter(BodyKind::kinematic);
  if (s == "dynamic") return constant_setter(BodyKind::dynamic);
  cx.fail(p, "\"" + s + "\" is not one of static, kinematic, dynamic");
  throw std::logic_error("unreachable");  // fail() always throws
}

// system_ is still null when the component was never enabled or the runtime has no physics system.
PhysicsBody::~PhysicsBody() {
  if (system_) system_->body_destroyed(*this);
}

// One NaN in a velocity would reach the body's position at the next step, so bad input is dropped
// and the old value stays.
bool PhysicsBody::finite_or_log(Vec2 v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  log(object().path() + ": PhysicsBody: ignored " + what + " that is not a finite number");
  return false;
}

bool PhysicsBody::finite_or_log(float v, const char* what) const {
  if (std::isfinite(v)) return true;
  log(object().path() + ": PhysicsBody: ignored " + what + " that is not a finite number");
  return false;
}

void PhysicsBody::on_enable() {
  // Looked up once and kept; when it stays null, the component merely holds its values.
  if (!system_) system_ = runtime().system<PhysicsSystem>();
  if (system_) system_->body_enabled(*this);
}

void PhysicsBody::on_disable() {
  if (system_) system_->body_disabled(*this);
}

void PhysicsBody::on_remove() {
  if (system_) system_->body_removed(*this);
}

void PhysicsBody::set_kind(BodyKind kind) {
  kind_ = kind;
  if (record_ && record_->body) {
    // Box2D zeroes the velocities of a body turned static, while velocity_ keeps the last value
    // set.
    record_->body->SetType(b2_type(kind));
    system_->body_changed(*this);
  }
}

Vec2 PhysicsBody::velocity() const {
  if (record_ && record_->body) {
    // Steps change the live velocity, so the body answers first; velocity_ is what make_body
    // starts a new body from.
    return from_b2(record_->body->GetLinearVelocity());
  }
  return velocity_;
}

void PhysicsBody::set_velocity(Vec2 v) {
  if (!finite_or_log(v, "a velocity")) return;
  velocity_ = v;
  // A non-zero velocity wakes a sleeping body, a zero one does not, and Box2D ignores both on a
  // static body.
  if (record_ && record_->body) record_->body->SetLinearVelocity(to_b2(v));
}

float PhysicsBody::angular_velocity() const {
  if (record_ && record_->body) return to_degrees(record_->body->GetAngularVelocity());
  return angular_velocity_;
}

void PhysicsBody::set_angular_velocity(float degrees_per_second) {
  if (!finite_or_log(degrees_per_second, "an angular velocity")) return;
  angular_velocity_ = degrees_per_second;
  // The field stays in degrees: 180 is stored as 180 and reaches Box2D as about 3.14.
  if (record_ && record_->body) record_->body->SetAngularVelocity(to_radians(degrees_per_second));
}

void PhysicsBody::add_force(Vec2 force) {
  if (!finite_or_log(force, "a force") || !record_ || !record_->body) return;
  // The force is only added up here and divided by the mass during the step, so no flush is
  // needed. The true wakes a sleeping body.
  record_->body->ApplyForceToCenter(to_b2(force), true);
}

void PhysicsBody::add_force_at(Vec2 force, Vec2 world_point) {
  if (!finite_or_log(force, "a force") || !finite_or_log(world_point, "a force point") || !record_ || !record_->body) return;
  system_->flush_pending();  // the centre of mass depends on the colliders
  // A point off the centre also turns the body: force (0, 10) applied 2 units to the right of the
  // centre adds a torque of 20.
  record_->body->ApplyForce(to_b2(force), to_b2(world_point), true);
}

void PhysicsBody::add_impulse(Vec2 impulse) {
  if (!finite_or_log(impulse, "an impulse") || !record_ || !record_->body) return;
  system_->flush_pending();  // the velocity change depends on the mass
  // Impulse (6, 0) on a mass of 2 adds 3 to the x velocity at once, so a later flush could not
  // correct it.
  record_->body->ApplyLinearImpulseToCenter(to_b2(impulse), true);
}

void PhysicsBody::add_impulse_at(Vec2 impulse, Vec2 world_point) {
  if (!finite_or_log(impulse, "an impulse") || !finite_or_log(world_point, "an impulse point") || !record_ || !record_->body) return;
  system_->flush_pending();
  record_->body->ApplyLinearImpulse(to_b2(impulse), to_b2(world_point), true);
}

void PhysicsBody::add_torque(float torque) {
  if (!finite_or_log(torque, "a torque") || !record_ || !record_->body) return;
  record_->body->ApplyTorque(torque, true);
}

float PhysicsBody::mass() const {
  if (!record_ || !record_->body) return 0.0f;
  system_->flush_pending();
  return record_->body->GetMass();
}

Vec2 PhysicsBody::center_of_mass() const {
  if (!record_ || !record_->body) return object().position();
  system_->flush_pending();
  return from_b2(record_->body->GetWorldCenter());
}

void PhysicsBody::set_gravity_scale(float scale) {
  if (!finite_or_log(scale, "a gravity scale")) return;
  gravity_scale_.value = scale;
  if (record_ && record_->body) {
    record_->body->SetGravityScale(scale);
    // Box2D does not integrate sleeping bodies, so the new gravity would have no effect until
    // something else woke this one.
    record_->body->SetAwake(true);
  }
}

void PhysicsBody::set_bullet(bool on) {
  bullet_ = on;
  if (record_ && record_->body) {
    record_->body->SetBullet(on);
    system_->body_changed(*this);
  }
}

void PhysicsBody::set_fixed_rotation(bool on) {
  fixed_rotation_ = on;
  // When the flag changes, Box2D also zeroes the turn rate and recomputes the mass data.
  if (record_ && record_->body) record_->body->SetFixedRotation(on);
}

void PhysicsBody::set_linear_damping(float d) {
  // Box2D multiplies velocity by 1 / (1 + step * damping), so a negative damping would speed the
  // body up.
  if (!finite_or_log(d, "a damping") || d < 0.0f) return;
  linear_damping_.value = d;
  if (record_ && record_->body) record_->body->SetLinearDamping(d);
}

void PhysicsBody::set_angular_damping(float d) {
  if (!finite_or_log(d, "a damping") || d < 0.0f) return;
  angular_damping_.value = d;
  if (record_ && record_->body) record_->body->SetAngularDamping(d);
}

bool PhysicsBody::awake() const { return record_ && record_->body && record_->body->IsAwake(); }

void PhysicsBody::wake() {
  if (record_ && record_->body) record_->body->SetAwake(true);
}

// A body can exist in the world and still be disabled, in which case steps skip it.
bool PhysicsBody::simulated() const { return record_ && record_->body && record_->body->IsEnabled(); }

}  // namespace qv
