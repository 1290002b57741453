// What stands at a point or within a circle, as the objects stand now.

#include <algorithm>
#include <cmath>

#include "platform/physics/PartyState.h"
#include "platform/physics/PhysicsSystemImpl.h"
#include "platform/physics/ShapeCheck.h"

namespace qv {

namespace {

// Gathers the fixtures whose bounding boxes meet the queried box. They are only candidates: the
// callers test the real shapes afterwards.
class FixtureCollector final : public b2QueryCallback {
 public:
  explicit FixtureCollector(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    out_.push_back(f);
    // True lets the query go on; false would end it at this fixture.
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

}  // namespace

// Drops records that are dead, detached or on unusable objects, then sorts by key and removes
// repeats. A shape with several fixtures can be found more than once, and std::unique removes only
// neighbours, so the sort must come first.
std::vector<ShapeHit> PhysicsSystem::Impl::hits_of(std::vector<ShapeRecord*>& found) const {
  std::erase_if(found, [](const ShapeRecord* s) {
    return s->dead || !s->component || !s->body || !object_usable(s->object) || !object_usable(s->body->object);
  });
  std::sort(found.begin(), found.end(), [](const ShapeRecord* a, const ShapeRecord* b) { return a->key < b->key; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<ShapeHit> out;
  out.reserve(found.size());
  for (ShapeRecord* s : found) out.push_back({s->component, s->object, s->body->object, s->body->component});
  return out;
}

std::vector<ShapeHit> PhysicsSystem::Impl::at_point(Vec2 p) {
  if (!shape_check::usable_point(p)) return {};
  // Places moved objects' bodies and handles pending colliders before the world is asked. False
  // leaves the swept paths alone; they are seeded only for a step.
  sync_objects(false);
  std::vector<b2Fixture*> fixtures;
  FixtureCollector collect(fixtures);
  b2AABB box;
  box.lowerBound = to_b2(p) - b2Vec2(0.001f, 0.001f);
  box.upperBound = to_b2(p) + b2Vec2(0.001f, 0.001f);
  world->QueryAABB(&collect, box);
  std::vector<ShapeRecord*> found;
  for (b2Fixture* f : fixtures)
    if (part_of(f) && f->TestPoint(to_b2(p))) found.push_back(part_of(f)->shape);
  return hits_of(found);
}

std::vector<ShapeHit> PhysicsSystem::Impl::in_circle(Vec2 centre, float radius) {
  // A radius of 0 is allowed and tests the centre alone.
  if (!shape_check::usable_point(centre) || !std::isfinite(radius) || radius < 0.0f || radius > shape_check::kMaxCoordinate) return {};
  sync_objects(false);
  b2CircleShape circle;
  circle.m_radius = radius;
  const b2Transform xf(to_b2(centre), b2Rot(0.0f));
  std::vector<b2Fixture*> fixtures;
  FixtureCollector collect(fixtures);
  b2AABB box;
  box.lowerBound = to_b2(centre) - b2Vec2(radius, radius);
  box.upperBound = to_b2(centre) + b2Vec2(radius, radius);
  world->QueryAABB(&collect, box);
  std::vector<ShapeRecord*> found;
  for (b2Fixture* f : fixtures) {
    if (!part_of(f)) continue;
    const b2Shape* shape = f->GetShape();
    // A Box2D chain has one child per edge and b2TestOverlap takes one child at a time; the first
    // that overlaps settles it for the fixture.
    for (int k = 0; k < shape->GetChildCount(); ++k)
      if (b2TestOverlap(&circle, 0, shape, k, xf, f->GetBody()->GetTransform())) {
        found.push_back(part_of(f)->shape);
        break;
      }
  }
  return hits_of(found);
}

}  // namespace qv
