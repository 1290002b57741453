#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/ShapeRecord.h"
#include "platform/physics/TriggerTracker.h"

namespace qv {

namespace {

constexpr size_t kMaxPathPoints = 16;

bool entry_less(const ActiveContact& x, const ActiveContact& y) {
  if (x.lo != y.lo) return x.lo < y.lo;
  if (x.hi != y.hi) return x.hi < y.hi;
  return x.id < y.id;
}

// A bullet's transform at the moment it touches something: the corners of its path through
// the step, which the trigger sweep follows.
void note_path(b2Body* body) {
  BodyRecord* r = record_of(body);
  if (!r || !r->swept || r->path.size() >= kMaxPathPoints) return;
  const b2Transform& xf = body->GetTransform();
  if (!r->path.empty()) {
    const b2Transform& last = r->path.back();
    if (last.p.x == xf.p.x && last.p.y == xf.p.y && last.q.s == xf.q.s && last.q.c == xf.q.c) return;
  }
  r->path.push_back(xf);
}

}  // namespace

void ContactTracker::measure(b2Contact* contact, bool flip, ContactGeometry& out) {
  // The world points of the manifold, as the engine's own world manifold finds them (midway
  // between the two surfaces), without the separations nobody here reads.
  const b2Manifold& m = *contact->GetManifold();
  const b2Fixture* fa = contact->GetFixtureA();
  const b2Fixture* fb = contact->GetFixtureB();
  b2Body* ba = const_cast<b2Body*>(fa->GetBody());
  b2Body* bb = const_cast<b2Body*>(fb->GetBody());
  const b2Transform& xa = ba->GetTransform();
  const b2Transform& xb = bb->GetTransform();
  const float ra = fa->GetShape()->m_radius, rb = fb->GetShape()->m_radius;
  const int n = std::clamp(m.pointCount, 0, 2);
  b2Vec2 normal(0.0f, 0.0f);
  b2Vec2 pts[2] = {b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
  if (n > 0) {
    switch (m.type) {
      case b2Manifold::e_circles: {
        const b2Vec2 pa = b2Mul(xa, m.localPoint);
        const b2Vec2 pb = b2Mul(xb, m.points[0].localPoint);
        normal.Set(1.0f, 0.0f);
        if (b2DistanceSquared(pa, pb) > b2_epsilon * b2_epsilon) {
          normal = pb - pa;
          normal.Normalize();
        }
        pts[0] = 0.5f * ((pa + ra * normal) + (pb - rb * normal));
        break;
      }
      case b2Manifold::e_faceA: {
        normal = b2Mul(xa.q, m.localNormal);
        const b2Vec2 plane = b2Mul(xa, m.localPoint);
        for (int i = 0; i < n; ++i) {
          const b2Vec2 clip = b2Mul(xb, m.points[i].localPoint);
          pts[i] = 0.5f * ((clip + (ra - b2Dot(clip - plane, normal)) * normal) + (clip - rb * normal));
        }
        break;
      }
      case b2Manifold::e_faceB: {
        normal = b2Mul(xb.q, m.localNormal);
        const b2Vec2 plane = b2Mul(xb, m.localPoint);
        for (int i = 0; i < n; ++i) {
          const b2Vec2 clip = b2Mul(xa, m.points[i].localPoint);
          pts[i] = 0.5f * ((clip - ra * normal) + (clip + (rb - b2Dot(clip - plane, normal)) * normal));
        }
        normal = -normal;  // from A toward B
        break;
      }
    }
  }
  out.point_count = n;
  out.points[0] = {pts[0].x, pts[0].y};
  out.points[1] = {pts[1].x, pts[1].y};
  if (flip) normal = -normal;
  out.normal = {normal.x, normal.y};
  b2Body* a = flip ? bb : ba;
  b2Body* b = flip ? ba : bb;
  const b2Vec2 at = n > 0 ? pts[0] : a->GetWorldCenter();
  const b2Vec2 rel = b->GetLinearVelocityFromWorldPoint(at) - a->GetLinearVelocityFromWorldPoint(at);
  out.relative_velocity = {rel.x, rel.y};
}

ContactEvent ContactTracker::event_of(const ActiveContact& c) const {
  ContactEvent e;
  e.lo = c.lo;
  e.hi = c.hi;
  e.id = c.id;
  e.a_collider = c.collider_a;
  e.a_body = c.body_a->object;
  e.b_collider = c.collider_b;
  e.b_body = c.body_b->object;
  e.geometry = c.geometry;
  return e;
}

void ContactTracker::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!part_of(fa) || !part_of(fb)) return;
  if (fa->IsSensor() || fb->IsSensor()) {
    triggers_.engine_begin(fa, fb);
    return;
  }
  const uint64_t ka = part_key(fa, contact->GetChildIndexA());
  const uint64_t kb = part_key(fb, contact->GetChildIndexB());
  ActiveContact c;
  c.flip = kb < ka;
  c.lo = c.flip ? kb : ka;
  c.hi = c.flip ? ka : kb;
  c.id = ++next_id_;
  c.contact = contact;
  c.shape_a = part_of(c.flip ? fb : fa)->shape;
  c.shape_b = part_of(c.flip ? fa : fb)->shape;
  c.collider_a = c.shape_a->object;
  c.collider_b = c.shape_b->object;
  c.body_a = c.shape_a->body;
  c.body_b = c.shape_b->body;
  measure(contact, c.flip, c.geometry);
  note_path(fa->GetBody());
  note_path(fb->GetBody());
  fresh_.push_back(c);
  begins_.push_back(event_of(c));
}

void ContactTracker::end(ActiveContact& c) {
  c.ended = true;
  ContactEvent e = event_of(c);
  // The points and normal of the last step it touched in; the velocities of now.
  const ContactGeometry last = c.geometry;
  measure(c.contact, c.flip, e.geometry);
  e.geometry.points = last.points;
  e.geometry.point_count = last.point_count;
  e.geometry.normal = last.normal;
  ends_.push_back(e);
}

void ContactTracker::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!part_of(fa) || !part_of(fb)) return;
  if (fa->IsSensor() || fb->IsSensor()) {
    triggers_.engine_end(fa, fb);
    return;
  }
  for (auto it = fresh_.rbegin(); it != fresh_.rend(); ++it)
    if (it->contact == contact && !it->ended) {
      end(*it);
      return;
    }
  const uint64_t ka = part_key(fa, contact->GetChildIndexA());
  const uint64_t kb = part_key(fb, contact->GetChildIndexB());
  ActiveContact probe;
  probe.lo = std::min(ka, kb);
  probe.hi = std::max(ka, kb);
  probe.id = 0;
  for (auto it = std::lower_bound(active_.begin(), active_.end(), probe, entry_less);
       it != active_.end() && it->lo == probe.lo && it->hi == probe.hi; ++it)
    if (it->contact == contact && !it->ended) {
      end(*it);
      ++ended_in_active_;
      return;
    }
}

void ContactTracker::merge_fresh() {
  if (fresh_.empty()) return;
  std::erase_if(fresh_, [](const ActiveContact& c) { return c.ended; });
  std::sort(fresh_.begin(), fresh_.end(), entry_less);
  // Merge from the back, in place, so the steady state allocates nothing.
  size_t i = active_.size(), j = fresh_.size();
  active_.resize(active_.size() + fresh_.size());
  size_t w = active_.size();
  while (j > 0) {
    if (i > 0 && entry_less(fresh_[j - 1], active_[i - 1])) {
      active_[--w] = active_[--i];
    } else {
      active_[--w] = fresh_[--j];
      active_[w].fresh = true;
    }
  }
  fresh_.clear();
}

void ContactTracker::settle() {
  if (ended_in_active_ > 0) std::erase_if(active_, [](const ActiveContact& c) { return c.ended; });
  ended_in_active_ = 0;
}

}  // namespace qv
