/*
 * Passes a collider's life-cycle hooks and property changes on to the physics system. Material
 * setters write straight to the live fixtures, while trigger and offset changes go through
 * reshape() and wait for a rebuild. The system is looked up on enable; until then the setters only
 * store their values.
 */
#include "platform/physics/PhysicsShape.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRecord.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeRecord.h"

namespace qv {

PhysicsShape::~PhysicsShape() {
  if (system_) system_->shape_destroyed(*this);
}

bool PhysicsShape::accept(bool ok, const std::string& what) const {
  if (!ok) log(object().path() + ": " + shape_name() + ": ignored " + what);
  return ok;
}

bool PhysicsShape::finite_or_log(float v, const char* what) const {
  if (std::isfinite(v) && v >= 0.0f) return true;
  log(object().path() + ": " + shape_name() + ": ignored " + what + " that is not a finite number of 0 or more");
  return false;
}

void PhysicsShape::on_enable() {
  if (!system_) system_ = runtime().system<PhysicsSystem>();
  if (system_) system_->shape_enabled(*this);
}

void PhysicsShape::on_disable() {
  if (system_) system_->shape_disabled(*this);
}

void PhysicsShape::on_remove() {
  if (system_) system_->shape_removed(*this);
}

void PhysicsShape::reshape() {
  if (system_) system_->shape_reshaped(*this);
}

void PhysicsShape::set_trigger(bool on) {
  // A rebuild ends and restarts the collider's contacts, so an unchanged value must not cause one.
  if (trigger_ == on) return;
  trigger_ = on;
  reshape();
}

void PhysicsShape::set_offset(Vec2 o) {
  if (!std::isfinite(o.x) || !std::isfinite(o.y)) {
    log(object().path() + ": " + shape_name() + ": ignored an offset that is not a finite number");
    return;
  }
  offset_ = o;
  reshape();
}

void PhysicsShape::set_density(float d) {
  if (!finite_or_log(d, "a density")) return;
  density_.value = d;
  // Without a body there is no mass to update; the stored density is all that changes.
  if (record_ && record_->body) {
    for (b2Fixture* f : record_->fixtures) f->SetDensity(d);
    // SetDensity alone leaves the body's mass as it was. ResetMassData sums all fixtures again, so
    // it runs once, after the loop.
    if (record_->body->body) record_->body->body->ResetMassData();
  }
}

void PhysicsShape::set_friction(float f) {
  if (!finite_or_log(f, "a friction")) return;
  friction_.value = f;
  if (record_)
    for (b2Fixture* fx : record_->fixtures) fx->SetFriction(f);
}

void PhysicsShape::set_restitution(float r) {
  if (!finite_or_log(r, "a restitution")) return;
  restitution_.value = r;
  if (record_)
    for (b2Fixture* fx : record_->fixtures) fx->SetRestitution(r);
}

SceneObject* PhysicsShape::body_object() const {
  // A record can exist without a body, for instance while the collider is queued or disabled.
  if (!record_ || !record_->body) return nullptr;
  return record_->body->object;
}

}  // namespace qv
