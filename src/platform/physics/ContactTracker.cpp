#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/ShapeRecord.h"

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

bool ContactTracker::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  if (a->IsSensor() || b->IsSensor()) return false;
  return b2ContactFilter::ShouldCollide(a, b);
}

void ContactTracker::measure(b2Contact* contact, bool flip, ContactGeometry& out) {
  b2WorldManifold wm{};
  contact->GetWorldManifold(&wm);
  const int n = std::clamp(contact->GetManifold()->pointCount, 0, 2);
  out.point_count = n;
  for (int i = 0; i < n; ++i) out.points[static_cast<size_t>(i)] = {wm.points[i].x, wm.points[i].y};
  for (int i = n; i < 2; ++i) out.points[static_cast<size_t>(i)] = {};
  b2Body* a = (flip ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
  b2Body* b = (flip ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
  const b2Vec2 normal = flip ? -wm.normal : wm.normal;
  out.normal = n > 0 ? Vec2{normal.x, normal.y} : Vec2{};
  const b2Vec2 at = n > 0 ? wm.points[0] : a->GetWorldCenter();
  const b2Vec2 rel = b->GetLinearVelocityFromWorldPoint(at) - a->GetLinearVelocityFromWorldPoint(at);
  out.relative_velocity = {rel.x, rel.y};
}

ContactEvent ContactTracker::event_of(const ActiveContact& c) const {
  ContactEvent e;
  e.lo = c.lo;
  e.hi = c.hi;
  e.id = c.id;
  e.a_collider = c.a->shape->object;
  e.a_body = c.a->shape->body ? c.a->shape->body->object : c.a->shape->object;
  e.b_collider = c.b->shape->object;
  e.b_body = c.b->shape->body ? c.b->shape->body->object : c.b->shape->object;
  e.geometry = c.geometry;
  return e;
}

void ContactTracker::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!part_of(fa) || !part_of(fb)) return;
  const uint64_t ka = part_key(fa, contact->GetChildIndexA());
  const uint64_t kb = part_key(fb, contact->GetChildIndexB());
  ActiveContact c;
  c.flip = kb < ka;
  c.lo = c.flip ? kb : ka;
  c.hi = c.flip ? ka : kb;
  c.id = ++next_id_;
  c.contact = contact;
  c.a = part_of(c.flip ? fb : fa);
  c.b = part_of(c.flip ? fa : fb);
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
  fresh_in_active_ += fresh_.size();
  fresh_.clear();
}

void ContactTracker::settle() {
  if (ended_in_active_ > 0) std::erase_if(active_, [](const ActiveContact& c) { return c.ended; });
  if (fresh_in_active_ > 0)
    for (auto& c : active_) c.fresh = false;
  ended_in_active_ = fresh_in_active_ = 0;
}

}  // namespace qv
