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

bool pair_less(const TriggerTracker::Pair& x, const TriggerTracker::Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; }
bool pair_same(const TriggerTracker::Pair& x, const TriggerTracker::Pair& y) { return x.lo == y.lo && x.hi == y.hi; }

bool layers_agree(const b2Fixture* a, const b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  return (fa.maskBits & fb.categoryBits) != 0 && (fb.maskBits & fa.categoryBits) != 0;
}

// Whether two fixtures on different bodies may form a trigger pair at all.
bool may_pair(const b2Fixture* mine, b2Fixture* other) {
  const b2Body* bm = mine->GetBody();
  const b2Body* bo = other->GetBody();
  if (bm == bo) return false;
  if (bm->GetType() == b2_staticBody && bo->GetType() == b2_staticBody) return false;
  const FixturePart* p = part_of(other);
  if (!p || !p->shape->body || p->shape->dead) return false;
  if (!layers_agree(mine, other)) return false;
  return !object_gone(p->shape->object);
}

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

b2Sweep sweep_still(const b2Body* body) {
  const b2Transform& xf = body->GetTransform();
  return sweep_between(body->GetLocalCenter(), xf, xf);
}

}  // namespace

// Collects the overlaps of one trigger fixture child.
class TriggerQuery final : public b2QueryCallback {
 public:
  TriggerQuery(TriggerTracker& tracker, b2Fixture* fixture, int child) : tracker_(tracker), fixture_(fixture), child_(child) {}
  bool ReportFixture(b2Fixture* other) override {
    if (!may_pair(fixture_, other)) return true;
    const b2Shape* mine = fixture_->GetShape();
    const b2Shape* theirs = other->GetShape();
    for (int k = 0; k < theirs->GetChildCount(); ++k)
      if (b2TestOverlap(mine, child_, theirs, k, fixture_->GetBody()->GetTransform(), other->GetBody()->GetTransform())) {
        tracker_.add_pair(tracker_.found_, part_of(fixture_)->shape, part_of(other)->shape);
        break;
      }
    return true;
  }

 private:
  TriggerTracker& tracker_;
  b2Fixture* fixture_;
  int child_;
};

// Sweeps one fixture child of a bullet along one leg of its path.
class SweepQuery final : public b2QueryCallback {
 public:
  SweepQuery(TriggerTracker& tracker, b2Fixture* fixture, int child, const b2Sweep& sweep)
      : tracker_(tracker), fixture_(fixture), sweep_(sweep) {
    proxy_.Set(fixture->GetShape(), child);
  }
  bool ReportFixture(b2Fixture* other) override {
    if (!fixture_->IsSensor() && !other->IsSensor()) return true;
    if (!may_pair(fixture_, other)) return true;
    const b2Shape* theirs = other->GetShape();
    for (int k = 0; k < theirs->GetChildCount(); ++k) {
      b2TOIInput in;
      in.proxyA = proxy_;
      in.proxyB.Set(theirs, k);
      in.sweepA = sweep_;
      in.sweepB = sweep_still(other->GetBody());
      in.tMax = 1.0f;
      b2TOIOutput out;
      b2TimeOfImpact(&out, &in);
      if (out.state == b2TOIOutput::e_touching || out.state == b2TOIOutput::e_overlapped) {
        tracker_.add_pair(tracker_.swept_, part_of(fixture_)->shape, part_of(other)->shape);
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

void TriggerTracker::add_pair(std::vector<Pair>& into, ShapeRecord* x, ShapeRecord* y) {
  if (x->key < y->key) into.push_back({x->key, y->key, x, y});
  else into.push_back({y->key, x->key, y, x});
}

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

void TriggerTracker::update(b2World& world, const std::vector<ShapeRecord*>& triggers, const std::vector<BodyRecord*>& swept) {
  found_.clear();
  swept_.clear();
  for (ShapeRecord* t : triggers) {
    if (!t->body || t->dead || !t->body->body->IsEnabled() || object_gone(t->object)) continue;
    for (b2Fixture* f : t->fixtures) {
      const b2Shape* shape = f->GetShape();
      for (int child = 0; child < shape->GetChildCount(); ++child) {
        b2AABB box;
        shape->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
        TriggerQuery query(*this, f, child);
        world.QueryAABB(&query, box);
      }
    }
  }
  for (BodyRecord* r : swept) {
    if (!r->body || r->dead || !r->body->IsEnabled() || object_gone(r->object)) continue;
    r->path.push_back(r->body->GetTransform());
    for (size_t leg = 0; leg + 1 < r->path.size(); ++leg) {
      const b2Transform& from = r->path[leg];
      const b2Transform& to = r->path[leg + 1];
      const b2Sweep sweep = sweep_between(r->body->GetLocalCenter(), from, to);
      for (b2Fixture* f = r->body->GetFixtureList(); f; f = f->GetNext()) {
        if (!part_of(f)) continue;
        const b2Shape* shape = f->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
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
  std::sort(found_.begin(), found_.end(), pair_less);
  found_.erase(std::unique(found_.begin(), found_.end(), pair_same), found_.end());
  std::sort(swept_.begin(), swept_.end(), pair_less);
  swept_.erase(std::unique(swept_.begin(), swept_.end(), pair_same), swept_.end());

  // Begins: found now, not before. Ends: before, not now. Crossings: swept through, neither.
  scratch_.clear();
  std::set_difference(found_.begin(), found_.end(), current_.begin(), current_.end(), std::back_inserter(scratch_), pair_less);
  for (const Pair& p : scratch_) begins_.push_back(event_of(p));
  scratch_.clear();
  std::set_difference(current_.begin(), current_.end(), found_.begin(), found_.end(), std::back_inserter(scratch_), pair_less);
  for (const Pair& p : scratch_) ends_.push_back(event_of(p));
  if (!swept_.empty()) {
    scratch_.clear();
    std::set_difference(swept_.begin(), swept_.end(), current_.begin(), current_.end(), std::back_inserter(scratch_), pair_less);
    swept_.clear();
    std::set_difference(scratch_.begin(), scratch_.end(), found_.begin(), found_.end(), std::back_inserter(swept_), pair_less);
    for (const Pair& p : swept_) {
      begins_.push_back(event_of(p));
      ends_.push_back(event_of(p));
    }
  }
  current_.swap(found_);
}

void TriggerTracker::drop(ShapeRecord& shape) {
  auto it = std::remove_if(current_.begin(), current_.end(), [&](const Pair& p) {
    if (p.a != &shape && p.b != &shape) return false;
    ends_.push_back(event_of(p));
    return true;
  });
  current_.erase(it, current_.end());
}

}  // namespace qv
