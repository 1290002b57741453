// Fast bodies: a bullet keeps its speed through many rebounds, never tunnels through a thin
// wall, and reports every trigger it crosses exactly once.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsWorld.h"

namespace qv::test {
namespace {

const std::string kBouncy = "\"friction\": 0, \"restitution\": 1";

// A closed room from -10 to 10 across and -5 to 5 up, walls 0.4 thick.
std::string room() {
  return object_json("Floor", {0, -5}, arr({box_json({20.4f, 0.4f}, kBouncy)})) + ", " +
         object_json("Ceiling", {0, 5}, arr({box_json({20.4f, 0.4f}, kBouncy)})) + ", " +
         object_json("Left", {-10, 0}, arr({box_json({0.4f, 10.4f}, kBouncy)})) + ", " +
         object_json("Right", {10, 0}, arr({box_json({0.4f, 10.4f}, kBouncy)}));
}

std::string bullet(Vec2 at, Vec2 velocity, const std::string& shape, const std::string& body_extra = "") {
  const std::string body = cat("\"bullet\": true, \"gravity_scale\": 0, \"velocity\": ", arr({num(velocity.x), num(velocity.y)}),
                               body_extra.empty() ? "" : ", ", body_extra);
  return object_json("Bullet", at, arr({body_json(body), shape, kProbe}));
}

struct RicochetCase {
  const char* name;
  std::string shape;
  std::string body_extra;
};

TEST(Flight, BulletRicochetsForFiveSecondsKeepingItsSpeed) {
  const RicochetCase cases[] = {
      {"circle", circle_json(0.1f, kBouncy), ""},
      {"thin box, fixed rotation", box_json({0.8f, 0.1f}, kBouncy), "\"fixed_rotation\": true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w(arr({room(), bullet({0, 0}, {30 * 0.8f, 30 * 0.6f}, c.shape, c.body_extra)}));
    auto& body = w.get<PhysicsBody>("Bullet");
    for (int i = 0; i < 250; ++i) {
      w.steps(1);
      ASSERT_NEAR(body.velocity().length(), 30.0f, 0.3f) << "step " << i;
      const Vec2 p = w.at("Bullet").position();
      ASSERT_TRUE(std::fabs(p.x) < 10 && std::fabs(p.y) < 5) << "left the room at step " << i;
    }
    EXPECT_GE(w.probe("Bullet").count("contact_begin"), 15);
  }
}

TEST(Flight, BulletAtSixtyDoesNotTunnelThroughAThinWall) {
  // Starting places that put the wall at every fraction of one step's travel (1.2 units).
  for (float start : {0.0f, 0.15f, 0.37f, 0.6f, 0.71f, 0.93f, 1.1f}) {
    SCOPED_TRACE(start);
    PhysicsWorld w(arr({object_json("Wall", {6, 0}, arr({box_json({0.2f, 6}, kBouncy)})) + ", " +
                   bullet({start, 0}, {60, 0}, circle_json(0.1f, kBouncy))}));
    w.steps(12);
    EXPECT_LT(w.at("Bullet").position().x, 5.9f);
    EXPECT_LT(w.get<PhysicsBody>("Bullet").velocity().x, -59.0f);
    EXPECT_EQ(w.probe("Bullet").count("contact_begin"), 1);
  }
}

struct CrossingCase {
  const char* name;
  float speed;
  float width;  // of the trigger, along the flight
  float start;
  bool bullet;
};

TEST(Flight, FastBodyCrossingATriggerIsReportedExactlyOnce) {
  // In the first three cases no step ends with the arrow (0.3 long) touching the trigger at
  // x = 4: the steps straddle it, so only the arrow's path through the step can meet it.
  const CrossingCase cases[] = {
      {"bullet at 60 through a trigger thinner than a step", 60, 0.2f, 0.0f, true},
      {"the same, crossing at another point of the step", 60, 0.2f, 0.55f, true},
      {"bullet at 90 (the engine caps travel at 2 units a step)", 90, 0.3f, 0.9f, true},
      {"bullet at 30 through a wide trigger", 30, 3.0f, 0.0f, true},
      {"slow plain body", 5, 1.0f, 0.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mover = object_json(
        "Arrow", {c.start, 0},
        arr({body_json(cat(c.bullet ? "\"bullet\": true, " : "", "\"gravity_scale\": 0, \"velocity\": ", arr({num(c.speed), "0"}))),
             box_json({0.3f, 0.1f}), kProbe}));
    const std::string zone = object_json("Grulk", {4, 0}, arr({box_json({c.width, 1.5f}, "\"trigger\": true"), kProbe}));
    PhysicsWorld w(arr({mover, zone}));
    w.steps(static_cast<int>(12.0f / c.speed / 0.02f));
    ASSERT_GT(w.at("Arrow").position().x, 7.0f);
    for (const char* who : {"Arrow", "Grulk"}) {
      SCOPED_TRACE(who);
      const auto& p = w.probe(who);
      ASSERT_EQ(p.count("trigger_begin"), 1);
      ASSERT_EQ(p.count("trigger_end"), 1);
      EXPECT_LE(p.of("trigger_begin")[0].step, p.of("trigger_end")[0].step);
      EXPECT_EQ(p.count("contact_begin"), 0) << "a trigger is not solid";
    }
    EXPECT_EQ(w.probe("Arrow").of("trigger_begin")[0].other, "Grulk");
    EXPECT_EQ(w.probe("Grulk").of("trigger_begin")[0].other, "Arrow");
    EXPECT_NEAR(w.get<PhysicsBody>("Arrow").velocity().x, c.speed, 1e-3f) << "a trigger does not slow anything";
  }
}

TEST(Flight, TriggerBetweenBulletAndWallIsSeenWhenTheBounceHappensWithinOneStep) {
  // The bullet reaches the wall and comes back within one step; its path through the step has a
  // corner at the wall, and the trigger sits in the part the straight line would cut off.
  PhysicsWorld w(arr({object_json("Wall", {5, 0}, arr({box_json({0.2f, 6}, kBouncy)})) + ", " +
                 object_json("Zone", {4.6f, 0}, arr({box_json({0.2f, 3}, "\"trigger\": true"), kProbe})) + ", " +
                 bullet({0.5f, 0}, {60, 0}, circle_json(0.1f, kBouncy))}));
  w.steps(8);
  EXPECT_LT(w.at("Bullet").position().x, 4.0f);
  EXPECT_EQ(w.probe("Zone").count("trigger_begin"), 1);
  EXPECT_EQ(w.probe("Zone").count("trigger_end"), 1);
  EXPECT_EQ(w.probe("Bullet").count("trigger_begin"), 1);
}

}  // namespace
}  // namespace qv::test
