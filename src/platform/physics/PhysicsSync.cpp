// Keeping the bodies and their objects in step: objects moved by code place their bodies before
// the world steps; moving bodies write their pose back to their objects after it.

#include <algorithm>
#include <cmath>

#include "platform/physics/PartyState.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsSystemImpl.h"
#include "platform/physics/ShapeCheck.h"

namespace qv {

namespace {

// A body or collider closer than this to where its object says it is has not been moved.
constexpr float kPoseTolerance = 1e-6f;
constexpr float kScaleTolerance = 1e-5f;

bool same_pose(const b2Transform& a, const b2Transform& b) {
  return std::fabs(a.p.x - b.p.x) <= kPoseTolerance && std::fabs(a.p.y - b.p.y) <= kPoseTolerance &&
         std::fabs(a.q.s - b.q.s) <= kPoseTolerance && std::fabs(a.q.c - b.q.c) <= kPoseTolerance;
}

bool same_scale(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= kScaleTolerance && std::fabs(a.y - b.y) <= kScaleTolerance; }

}  // namespace

void PhysicsSystem::Impl::place(BodyRecord& r) {
  SceneObject& o = *r.object;
  const Vec2 p = o.position();
  const float degrees = o.rotation();
  if (!shape_check::usable_point(p) || !std::isfinite(degrees)) {
    if (!r.bad_pose_logged) log(o.path() + ": moved outside the physics world's range; its body stays where it was");
    r.bad_pose_logged = true;
    return;
  }
  r.bad_pose_logged = false;
  const b2Transform target(to_b2(p), b2Rot(to_radians(degrees)));
  if (!same_pose(target, r.body->GetTransform())) {
    r.body->SetTransform(target.p, to_radians(degrees));
    if (r.body->GetType() != b2_staticBody) {
      r.body->SetAwake(true);
    } else {
      // The engine never wakes anything from a static body: what rested on it must notice
      // that it went.
      for (b2ContactEdge* e = r.body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    }
  }
  const int d = depth_of(&o);
  if (d != r.depth) {
    r.depth = d;
    order_dirty = true;
  }
  // A lone collider may have been moved under a body; a scaled object reshapes its colliders.
  shape_scratch.assign(r.shapes.begin(), r.shapes.end());
  for (ShapeRecord* s : shape_scratch) {
    if (s->object != r.object) continue;
    bool blocked = false;
    if (!r.component && (nearest_body(*s, blocked) != nullptr || blocked)) requeue(*s);
    else if (!same_scale(s->object->lossy_scale(), s->scale)) requeue(*s);
    else s->stamp = s->object->transform_stamp();
  }
}

void PhysicsSystem::Impl::refit(ShapeRecord& s) {
  const uint64_t st = s.object->transform_stamp();
  if (st == s.stamp) return;
  s.stamp = st;
  bool blocked = false;
  if (nearest_body(s, blocked) != s.body) {
    requeue(s);
    return;
  }
  if (!same_pose(relative_pose(*s.body->object, *s.object), s.placed) || !same_scale(s.object->lossy_scale(), s.scale)) requeue(s);
}

bool PhysicsSystem::Impl::transforms_touched() {
  const uint64_t probe = rt.next_transform_stamp();
  const bool touched = probe != seen_stamp + 1;
  seen_stamp = probe;
  return touched;
}

void PhysicsSystem::Impl::sync_objects(bool seed_paths) {
  flush_pending();
  const bool moved = transforms_touched() || !pending.empty();
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyRecord& r = *bodies[i];
    if (r.dead || !r.body) continue;
    if (object_gone(r.object)) {
      if (r.body->IsEnabled()) {
        drop_overlaps(r);
        r.body->SetEnabled(false);  // reports the ends of its contacts
      }
      continue;
    }
    if (!r.body->IsEnabled()) continue;
    if (moved) {
      const uint64_t st = r.object->transform_stamp();
      if (st != r.stamp) {
        place(r);
        r.stamp = r.object->transform_stamp();
      }
    }
    if (seed_paths && r.swept) {
      r.path.clear();
      r.path.push_back(r.body->GetTransform());
    }
  }
  if (moved) {
    shape_scratch.assign(child_shapes.begin(), child_shapes.end());
    for (ShapeRecord* s : shape_scratch)
      if (s->body) refit(*s);
    shape_scratch.assign(spoiled.begin(), spoiled.end());
    for (ShapeRecord* s : shape_scratch)
      if (s->object->transform_stamp() != s->stamp) queue(*s);
    const std::vector<PhysicsBody*> waiting = homeless;
    for (PhysicsBody* pb : waiting)
      if (pb->is_live()) make_body(*pb);
  }
  flush_pending();
  seen_stamp = rt.next_transform_stamp();
  if (order_dirty) {
    std::stable_sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) {
      return a->depth != b->depth ? a->depth < b->depth : a->seq < b->seq;
    });
    order_dirty = false;
  }
}

void PhysicsSystem::Impl::write_back() {
  for (BodyRecord* rp : bodies) {
    BodyRecord& r = *rp;
    if (r.dead || !r.body || !r.component || !r.body->IsEnabled()) continue;
    const b2BodyType type = r.body->GetType();
    bool write = false;
    const bool awake = r.body->IsAwake();
    if (type == b2_dynamicBody) {
      // The step a body falls asleep in still moved it; a sleeping body still puts back an
      // object that its parent's write-back carried off.
      write = awake || r.was_awake || (r.depth > 0 && r.object->transform_stamp() != r.stamp);
    } else if (type == b2_kinematicBody) {
      write = (awake || r.was_awake) && (r.body->GetLinearVelocity().LengthSquared() > 0.0f || r.body->GetAngularVelocity() != 0.0f || r.was_awake);
    }
    r.was_awake = awake;
    if (!write) continue;
    const b2Transform& xf = r.body->GetTransform();
    r.object->set_position(from_b2(xf.p));
    r.object->set_rotation(to_degrees(r.body->GetAngle()));
    r.stamp = r.object->transform_stamp();
    for (ShapeRecord* s : r.shapes)
      if (s->object != r.object) s->stamp = s->object->transform_stamp();
  }
  seen_stamp = rt.next_transform_stamp();  // the write-backs' own stamps are accounted for
}

}  // namespace qv
