/*
 * Runs the physics world for a runtime and links it to the components. A component and its record
 * point at each other, and the functions the components call cut both links when the component
 * goes. Removed records are first marked dead, and compact() releases them only when no dispatch
 * is running, so handlers may remove bodies and colliders while events are being delivered. Ends
 * of contacts that arise between steps are delivered in the removal phase or late in the frame.
 */
#include "platform/physics/PhysicsSystem.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsSystemImpl.h"

namespace qv {

PhysicsSystem::Impl::Impl(Runtime& runtime)
    : rt(runtime), contacts(triggers), world(std::make_unique<b2World>(to_b2(kDefaultGravity))) {
  world->SetContactListener(&contacts);
}

PhysicsSystem::Impl::~Impl() {
  // The world frees its bodies without calling back; the records it points at die after it.
  world->SetContactListener(nullptr);
  world.reset();
}

void PhysicsSystem::Impl::compact() {
  // A dispatch further up the call stack may still hold records; a later call, made outside it,
  // does the work.
  if (dispatching > 0) return;
  contacts.settle();
  if (!has_dead) return;
  // The queue lets go of dead shapes before the pool takes them back, or it would keep pointers to
  // released records.
  std::erase_if(pending, [](ShapeRecord* s) { return s->dead; });
  std::erase_if(bodies, [&](BodyRecord* r) {
    if (!r->dead) return false;
    body_pool.release(r);
    return true;
  });
  std::erase_if(shapes, [&](ShapeRecord* s) {
    // A dead shape is released only once it is off its body, whose own list holds pointers to
    // shapes.
    if (!s->dead || s->body) return false;
    shape_pool.release(s);
    return true;
  });
  has_dead = false;
}

// The order matters: objects moved by code place their bodies before the world steps, and poses
// are written back before events go out, so handlers see objects where the step left them. Time
// also advances before the dispatch, so physics_time() read in a handler includes this step. Dead
// records are freed last.
void PhysicsSystem::Impl::step(double dt) {
  sync_objects(true);
  world->Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
  time += dt;
  write_back();
  triggers.update(*world, swept);
  contacts.merge_fresh();
  dispatch();
  compact();
}

// ------------------------------------------------------------------ PhysicsSystem

PhysicsSystem::PhysicsSystem(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system (a runtime torn down in an unusual order) must not reach
  // back into it.
  for (auto& b : impl_->bodies)
    if (b->component) b->component->system_ = nullptr, b->component->record_ = nullptr;
  for (auto& s : impl_->shapes)
    if (s->component) s->component->system_ = nullptr, s->component->record_ = nullptr;
}

void PhysicsSystem::scene_loaded(Runtime& rt, const nlohmann::json& settings) {
  // Starting from the default keeps a scene without the setting from inheriting the gravity of the
  // scene before it.
  Vec2 g = kDefaultGravity;
  if (settings.is_object() && settings.contains("gravity")) {
    const auto& v = settings["gravity"];
    // [0, -5] is taken; ["0", -5] or a list of three gets the log line and the default.
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && std::isfinite(v[0].get<double>()) &&
        std::isfinite(v[1].get<double>())) {
      g = {v[0].get<float>(), v[1].get<float>()};
    } else {
      rt.log().write("Scene \"" + rt.active_scene_name() + "\": the gravity setting is not [x, y]; using the default");
    }
  }
  set_gravity(g);
}

void PhysicsSystem::physics_step(Runtime&, double dt) {
  // Negated so that a NaN is turned away along with zero and negative steps.
  if (!(dt > 0.0)) return;
  impl_->step(dt);
}

void PhysicsSystem::late_frame(Runtime&) {
  if (impl_->dispatching > 0) return;
  {
    // The inner block ends the guard before compact(), which would return at once while the count
    // is above 0.
    Impl::Nesting guard(impl_->dispatching);
    impl_->deliver_ends();
  }
  impl_->compact();
}

void PhysicsSystem::report_object(const Runtime&, const SceneObject& o, nlohmann::json& entry) const {
  if (const auto* pb = o.get_component<PhysicsBody>()) {
    const Vec2 v = pb->velocity();
    entry["velocity"] = {v.x, v.y};
  }
}

void PhysicsSystem::report(const Runtime&, nlohmann::json& out) const {
  if (impl_->tracing) {
    out["contacts"] = impl_->trace;
    if (impl_->trace_dropped > 0) out["contacts_dropped"] = impl_->trace_dropped;
  }
}

Vec2 PhysicsSystem::gravity() const { return from_b2(impl_->world->GetGravity()); }

void PhysicsSystem::set_gravity(Vec2 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) return;
  impl_->world->SetGravity(to_b2(g));
  // SetGravity wakes nothing, so a body asleep on the floor would stay there even with gravity
  // reversed.
  for (b2Body* b = impl_->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

std::vector<ShapeHit> PhysicsSystem::shapes_at_point(Vec2 world) { return impl_->at_point(world); }
std::vector<ShapeHit> PhysicsSystem::shapes_in_circle(Vec2 centre, float radius) { return impl_->in_circle(centre, radius); }

void PhysicsSystem::set_trace_contacts(bool on) { impl_->tracing = on; }
bool PhysicsSystem::trace_contacts() const { return impl_->tracing; }

size_t PhysicsSystem::contact_count() const {
  size_t n = 0;
  // Contacts marked ended can still be in the list, so they are left out of the count.
  for (const auto& c : impl_->contacts.active()) n += c.ended ? 0 : 1;
  return n;
}
size_t PhysicsSystem::trigger_overlap_count() const { return impl_->triggers.overlapping().size(); }
double PhysicsSystem::physics_time() const { return impl_->time; }

void PhysicsSystem::flush_pending() { impl_->flush_pending(); }

// ------------------------------------------------------------------ the components' seam

void PhysicsSystem::body_enabled(PhysicsBody& pb) {
  // The first enable makes the body; later ones switch the kept body back on.
  if (!pb.record_) {
    impl_->make_body(pb);
    return;
  }
  BodyRecord& r = *pb.record_;
  if (!r.body || r.body->IsEnabled()) return;
  r.body->SetEnabled(true);
  // It may have been moved while it was out of the world, and the syncs since did not look.
  impl_->place(r);
  // place() does not record the body's own stamp; without this the next sync would place it a
  // second time.
  r.stamp = r.object->transform_stamp();
}

void PhysicsSystem::body_disabled(PhysicsBody& pb) {
  // This comes before the record check, which returns early for a component that has no record.
  Impl::erase_one(impl_->homeless, &pb);
  if (!pb.record_ || !pb.record_->body) return;
  BodyRecord& r = *pb.record_;
  if (!r.body->IsEnabled()) return;
  impl_->drop_overlaps(r);
  r.body->SetEnabled(false);  // reports the ends of its contacts
}

void PhysicsSystem::body_removed(PhysicsBody& pb) {
  Impl::erase_one(impl_->homeless, &pb);
  if (!pb.record_) return;
  BodyRecord& r = *pb.record_;
  pb.record_ = nullptr;
  impl_->destroy_body(r);
  r.component = nullptr;
  // In the removal phase the ends go out at once, unless a dispatch is already running; otherwise
  // they wait for a later delivery.
  if (impl_->rt.phase() == FramePhase::removal && impl_->dispatching == 0) {
    Impl::Nesting guard(impl_->dispatching);
    impl_->deliver_ends();
  }
}

// Only cuts the links. The body may live on, but write_back() passes over a record without a
// component.
void PhysicsSystem::body_destroyed(PhysicsBody& pb) {
  Impl::erase_one(impl_->homeless, &pb);
  if (!pb.record_) return;
  pb.record_->component = nullptr;
  pb.record_ = nullptr;
}

void PhysicsSystem::body_changed(PhysicsBody& pb) {
  if (pb.record_) impl_->update_swept(*pb.record_);
}

void PhysicsSystem::shape_enabled(PhysicsShape& ps) {
  ShapeRecord& s = impl_->record_for(ps);
  // A collider already on a body needs no build; the others wait in the queue for the next flush.
  if (!s.body) impl_->queue(s);
}

void PhysicsSystem::shape_disabled(PhysicsShape& ps) {
  if (!ps.record_) return;
  // Left in the queue or the spoiled list, the collider could be attached again by a later sync
  // although it is disabled. The record itself is kept for the next enable.
  impl_->unqueue(*ps.record_);
  impl_->unspoil(*ps.record_);
  impl_->detach(*ps.record_);
}

void PhysicsSystem::shape_removed(PhysicsShape& ps) {
  if (!ps.record_) return;
  ShapeRecord& s = *ps.record_;
  impl_->unqueue(s);
  impl_->unspoil(s);
  impl_->detach(s);
  // Marked rather than freed, since events not yet delivered may still concern it; compact()
  // releases it later.
  s.dead = true;
  s.component = nullptr;
  ps.record_ = nullptr;
  impl_->has_dead = true;
  if (impl_->rt.phase() == FramePhase::removal && impl_->dispatching == 0) {
    Impl::Nesting guard(impl_->dispatching);
    impl_->deliver_ends();
  }
}

void PhysicsSystem::shape_destroyed(PhysicsShape& ps) {
  if (!ps.record_) return;
  impl_->unspoil(*ps.record_);
  // Queries skip a record without a component, so a destroyed collider can no longer turn up as a
  // hit.
  ps.record_->component = nullptr;
  ps.record_ = nullptr;
}

void PhysicsSystem::shape_reshaped(PhysicsShape& ps) {
  // A collider that is not live must not be queued by a mere change of shape; enabling it queues
  // it.
  if (!ps.record_ || !ps.is_live()) return;
  impl_->requeue(*ps.record_);
}

}  // namespace qv
