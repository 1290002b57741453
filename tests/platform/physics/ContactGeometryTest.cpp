// The contact points and normal handed to components, against the engine's own world manifold,
// for every kind of manifold the engine makes.

#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include "platform/physics/ContactTracker.h"

namespace qv {
namespace {

struct Pose {
  b2Vec2 at;
  float angle;
};

// A dynamic body gets spin as well as speed, so its velocity at a contact point differs from that
// at its centre, and leaving out the spin would show. Box2D clones the shape in CreateFixture, so
// one shape can serve many bodies.
b2Body* body_with(b2World& world, const b2Shape& shape, Pose pose, b2BodyType type) {
  b2BodyDef def;
  def.type = type;
  def.position = pose.at;
  def.angle = pose.angle;
  def.linearVelocity = type == b2_dynamicBody ? b2Vec2(1.5f, -2.0f) : b2Vec2(0, 0);
  def.angularVelocity = type == b2_dynamicBody ? 0.7f : 0.0f;
  b2Body* b = world.CreateBody(&def);
  b2FixtureDef f;
  f.shape = &shape;
  f.density = 1;
  b->CreateFixture(&f);
  return b;
}

TEST(ContactGeometry, MatchesTheEnginesWorldManifold) {
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  b2PolygonShape plank;
  plank.SetAsBox(2.0f, 0.25f);
  b2CircleShape ball;
  ball.m_radius = 0.4f;
  // Off the body's origin, so that using the body's position in place of the circle's centre would
  // give wrong points.
  ball.m_p.Set(0.1f, -0.05f);
  b2EdgeShape edge;
  edge.SetTwoSided({-3, 0}, {3, 0.2f});
  struct Case {
    const char* name;
    const b2Shape* a;
    Pose pa;
    const b2Shape* b;
    Pose pb;
  };
  // The velocity check below takes body a to be the contact's fixture A. Box2D orders mixed pairs
  // itself, so a new case must name an edge before a box or ball, and a box before a ball.
  const Case cases[] = {
      {"circle on circle", &ball, {{0, 0}, 0}, &ball, {{0.4f, 0.5f}, 0.3f}},
      {"box on plank (face of the plank)", &plank, {{0, 0}, 0.05f}, &box, {{0.3f, 0.72f}, 0.1f}},
      {"plank on box (face of the box)", &box, {{0.3f, 0.72f}, 0.6f}, &plank, {{0, 0}, 0.05f}},
      {"ball on plank", &plank, {{0, 0}, -0.2f}, &ball, {{0.4f, 0.5f}, 0}},
      {"ball on an edge", &edge, {{0, 0}, 0}, &ball, {{0.5f, 0.45f}, 0}},
      {"box on an edge", &edge, {{0, 0}, 0}, &box, {{-1, 0.58f}, 0.2f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    b2World world({0, 0});
    b2Body* a = body_with(world, *c.a, c.pa, b2_staticBody);
    body_with(world, *c.b, c.pb, b2_dynamicBody);
    world.Step(1e-6f, 1, 1);  // makes the contact and its manifold, moving nothing noticeably
    b2Contact* contact = world.GetContactList();
    ASSERT_NE(contact, nullptr);
    // Box2D lists a contact once the bounding boxes overlap. Without touching shapes there would
    // be no points, and the loop over them would check nothing.
    ASSERT_TRUE(contact->IsTouching());
    b2WorldManifold expected{};
    contact->GetWorldManifold(&expected);
    const int n = contact->GetManifold()->pointCount;
    // Seen from B the points stay the same, while the normal and the relative velocity change
    // sign.
    for (bool flip : {false, true}) {
      SCOPED_TRACE(flip ? "seen from B" : "seen from A");
      ContactGeometry g;
      ContactTracker::measure(contact, flip, g);
      ASSERT_EQ(g.point_count, n);
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(g.points[static_cast<size_t>(i)].x, expected.points[i].x, 1e-5f);
        EXPECT_NEAR(g.points[static_cast<size_t>(i)].y, expected.points[i].y, 1e-5f);
      }
      const float sign = flip ? -1.0f : 1.0f;
      EXPECT_NEAR(g.normal.x, sign * expected.normal.x, 1e-5f);
      EXPECT_NEAR(g.normal.y, sign * expected.normal.y, 1e-5f);
      // The other side's velocity minus this side's, at the first point.
      b2Body* own = flip ? contact->GetFixtureB()->GetBody() : a;
      b2Body* other = flip ? a : contact->GetFixtureB()->GetBody();
      // Only the first point counts, even when the manifold has two. Both velocities are read
      // after the step, so they include whatever the solver changed.
      const b2Vec2 rel = other->GetLinearVelocityFromWorldPoint(expected.points[0]) - own->GetLinearVelocityFromWorldPoint(expected.points[0]);
      EXPECT_NEAR(g.relative_velocity.x, rel.x, 1e-4f);
      EXPECT_NEAR(g.relative_velocity.y, rel.y, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace qv
