/*
 * Keeps the list of collider pairs that overlap as triggers and turns changes to it into begin and
 * end events. The engine's begins and ends are counted per fixture pair; update, run once the
 * world has stepped, adds what the swept bodies crossed on their way. The list stays sorted by
 * both keys, smaller key first, so both sources find the same entry and a pair already listed gets
 * no second begin. Events gather in begins_ and ends_.
 */
#include "platform/physics/TriggerTracker.h"

#include <box2d/b2_distance.h>
#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/PartyState.h"
#include "platform/physics/ShapeRecord.h"

namespace qv {

namespace {

bool layers_agree(b2Fixture* a, b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  return (fa.maskBits & fb.categoryBits) != 0 && (fb.maskBits & fa.categoryBits) != 0;
}

// Describes a body's motion between two poses by its centre of mass and angle; equal poses give a
// sweep that stands still. From 170° to -170° the raw difference is -340°, the remainder +20°, so
// the sweep ends at 190°.
b2Sweep sweep_between(const b2Vec2& local_center, const b2Transform& from, const b2Transform& to) {
  b2Sweep s;
  s.localCenter = local_center;
  s.c0 = b2Mul(from, local_center);
  s.c = b2Mul(to, local_center);
  s.a0 = from.q.GetAngle();
  // The short way round, so a turn across ±180° is not a full spin.
  s.a = s.a0 + std::remainder(to.q.GetAngle() - s.a0, 2.0f * b2_pi);
  s.alpha0 = 0.0f;
  return s;
}

bool overlap_now(b2Fixture* a, b2Fixture* b) {
  const b2Shape* sa = a->GetShape();
  const b2Shape* sb = b->GetShape();
  for (int i = 0; i < sa->GetChildCount(); ++i)
    for (int k = 0; k < sb->GetChildCount(); ++k)
      if (b2TestOverlap(sa, i, sb, k, a->GetBody()->GetTransform(), b->GetBody()->GetTransform())) return true;
  return false;
}

bool overlap_now(const ShapeRecord& a, const ShapeRecord& b) {
  for (b2Fixture* fa : a.fixtures)
    for (b2Fixture* fb : b.fixtures)
      if (overlap_now(fa, fb)) return true;
  return false;
}

}  // namespace

// Sweeps one fixture child of a bullet along one leg of its path.
class SweepQuery final : public b2QueryCallback {
 public:
  SweepQuery(TriggerTracker& tracker, b2Fixture* fixture, int child, const b2Sweep& sweep)
      : tracker_(tracker), fixture_(fixture), sweep_(sweep) {
    proxy_.Set(fixture->GetShape(), child);
  }
  bool ReportFixture(b2Fixture* other) override {
    // Returning true keeps the query going, so a skip passes over this one fixture only.
    if (!fixture_->IsSensor() && !other->IsSensor()) return true;
    b2Body* body = other->GetBody();
    if (body == fixture_->GetBody() || !layers_agree(fixture_, other)) return true;
    FixturePart* p = part_of(other);
    if (!p || !p->shape->body || p->shape->dead || object_gone(p->shape->object)) return true;
    const b2Shape* theirs = other->GetShape();
    for (int k = 0; k < theirs->GetChildCount(); ++k) {
      b2TOIInput in;
      in.proxyA = proxy_;
      in.proxyB.Set(theirs, k);
      in.sweepA = sweep_;
      // The other body is taken as standing still at its pose after the step; only the bullet
      // moves.
      const b2Transform& xf = body->GetTransform();
      in.sweepB = sweep_between(body->GetLocalCenter(), xf, xf);
      in.tMax = 1.0f;
      b2TOIOutput out;
      b2TimeOfImpact(&out, &in);
      if (out.state == b2TOIOutput::e_touching || out.state == b2TOIOutput::e_overlapped) {
        ShapeRecord* a = part_of(fixture_)->shape;
        ShapeRecord* b = p->shape;
        if (b->key < a->key) std::swap(a, b);
        // overlap_now uses the bodies' current poses, so even a crossing on an early leg records
        // whether the fixtures overlap at the end of the step.
        tracker_.crossings_.push_back({a->key, b->key, a, b, overlap_now(fixture_, other)});
        break;
      }
    }
    return true;
  }

 private:
  TriggerTracker& tracker_;
  b2Fixture* fixture_;
  b2Sweep sweep_;
  b2DistanceProxy proxy_;
};

TriggerEvent TriggerTracker::event_of(const Pair& p) const {
  TriggerEvent e;
  e.lo = p.lo;
  e.hi = p.hi;
  e.a_collider = p.a->object;
  e.a_body = p.a->body ? p.a->body->object : p.a->object;
  e.b_collider = p.b->object;
  e.b_body = p.b->body ? p.b->body->object : p.b->object;
  return e;
}

std::vector<TriggerTracker::Pair>::iterator TriggerTracker::find(uint64_t lo, uint64_t hi) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(lo, hi),
                             [](const Pair& p, const std::pair<uint64_t, uint64_t>& k) { return p.lo != k.first ? p.lo < k.first : p.hi < k.second; });
  return it != pairs_.end() && it->lo == lo && it->hi == hi ? it : pairs_.end();
}

void TriggerTracker::engine_begin(b2Fixture* fa, b2Fixture* fb) {
  ShapeRecord* a = part_of(fa) ? part_of(fa)->shape : nullptr;
  ShapeRecord* b = part_of(fb) ? part_of(fb)->shape : nullptr;
  if (!a || !b || a == b) return;
  if (b->key < a->key) std::swap(a, b);
  auto it = find(a->key, b->key);
  if (it != pairs_.end()) {
    // A two-sided chain has one fixture per edge: a circle reaching two edges raises the count to
    // 2 but begins once. Clearing held hands a sweep-begun pair to the engine, so engine_end can
    // end it.
    ++it->engine;
    it->held = false;
    return;
  }
  const Pair p{a->key, b->key, a, b, 1, false};
  insert(p);
  begins_.push_back(event_of(p));
}

// Keeps the order that find's binary search needs. It does not look for duplicates, so callers try
// find first.
void TriggerTracker::insert(const Pair& p) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), p, [](const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
  pairs_.insert(it, p);
}

void TriggerTracker::engine_end(b2Fixture* fa, b2Fixture* fb) {
  ShapeRecord* a = part_of(fa) ? part_of(fa)->shape : nullptr;
  ShapeRecord* b = part_of(fb) ? part_of(fb)->shape : nullptr;
  if (!a || !b) return;
  auto it = find(std::min(a->key, b->key), std::max(a->key, b->key));
  // Nothing is found when drop has already ended the pair, so its end is not told twice.
  if (it == pairs_.end()) return;
  if (it->engine > 0) --it->engine;
  // With two edges touched, the first end leaves 1 and the pair goes on; the second leaves 0 and
  // ends it. A held pair is left to update.
  if (it->engine > 0 || it->held) return;
  ends_.push_back(event_of(*it));
  pairs_.erase(it);
}

void TriggerTracker::update(b2World& world, const std::vector<BodyRecord*>& swept) {
  // Sweep-begun pairs the engine did not take over: the bullet was moved away or stopped short.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->held && it->engine == 0 && !overlap_now(*it->a, *it->b)) {
      ends_.push_back(event_of(*it));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  for (BodyRecord* r : swept) {
    if (!r->body || r->dead || !r->body->IsEnabled() || object_gone(r->object)) continue;
    // The pose after the step closes the path: two recorded poses and this one make two legs.
    r->path.push_back(r->body->GetTransform());
    for (size_t leg = 0; leg + 1 < r->path.size(); ++leg) {
      const b2Transform& from = r->path[leg];
      const b2Transform& to = r->path[leg + 1];
      const b2Sweep sweep = sweep_between(r->body->GetLocalCenter(), from, to);
      for (b2Fixture* f = r->body->GetFixtureList(); f; f = f->GetNext()) {
        if (!part_of(f)) continue;
        const b2Shape* shape = f->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
          // The box around the child at both ends of the leg only picks candidates; the query's
          // time-of-impact test decides.
          b2AABB a, b;
          shape->ComputeAABB(&a, from, child);
          shape->ComputeAABB(&b, to, child);
          a.Combine(b);
          SweepQuery query(*this, f, child, sweep);
          world.QueryAABB(&query, a);
        }
      }
    }
  }
  if (crossings_.empty()) return;
  // A path may meet one trigger on several legs: one crossing each.
  std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& x, const Crossing& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
  Crossing last;
  for (const Crossing& c : crossings_) {
    if (c.lo == last.lo && c.hi == last.hi) continue;
    last = c;
    if (find(c.lo, c.hi) != pairs_.end()) continue;  // overlapping already
    const Pair p{c.lo, c.hi, c.a, c.b, 0, true};
    begins_.push_back(event_of(p));
    // A pair still overlapping is kept as held with a count of 0, until the engine reports it or
    // update finds it apart.
    if (c.inside_at_end) insert(p);
    else ends_.push_back(event_of(p));  // passed right through within the step
  }
  crossings_.clear();
}

// Ends every pair the collider is in. The record must still point at its body here, or event_of
// names the collider's own object in its place.
void TriggerTracker::drop(ShapeRecord& shape) {
  auto it = std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
    if (p.a != &shape && p.b != &shape) return false;
    ends_.push_back(event_of(p));
    return true;
  });
  pairs_.erase(it, pairs_.end());
}

}  // namespace qv
