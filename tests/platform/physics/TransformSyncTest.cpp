// Bodies and their objects stay in step: code moves objects, physics moves bodies, parents carry
// children, and reparenting changes nothing in the world.

#include <gtest/gtest.h>

#include "PhysicsWorld.h"

namespace qv::test {
namespace {

// Builds small scenes from JSON in a PhysicsWorld, changes their objects by code or lets the
// simulation move the bodies, then compares object transforms with point queries and body state.
// One shape at the new place and none at the old shows that a collider really moved. Changes to
// position, activity or parent are followed by steps before the checks, while the scale test
// queries without stepping in between. Each test makes its own worlds, so no state passes between
// them; near() compares positions by distance.
bool near(Vec2 a, Vec2 b, float tol = 1e-3f) { return (a - b).length() <= tol; }

TEST(TransformSync, CodeMovesCarryBodiesAlong) {
  struct Case {
    const char* name;
    std::string object;
  };
  const Case cases[] = {
      {"kinematic body", object_json("Door", {0, 0}, arr({body_json("\"kind\": \"kinematic\""), box_json({1, 2})}))},
      {"static body", object_json("Door", {0, 0}, arr({body_json("\"kind\": \"static\""), box_json({1, 2})}))},
      {"collider without a body", object_json("Door", {0, 0}, arr({box_json({1, 2})}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w(arr({c.object}), "{\"gravity\": [0, 0]}");
    w.steps(1);
    w.at("Door").set_position({4, 1});
    w.at("Door").set_rotation(90);
    w.steps(1);
    EXPECT_TRUE(w.physics().shapes_at_point({0, 0}).empty());
    // The 1 x 2 box turned by 90 degrees at (4, 1) spans x 3 to 5 and y 0.5 to 1.5. Unturned it
    // would end at x 4.5 and miss this point.
    EXPECT_EQ(w.physics().shapes_at_point({4.9f, 1.2f}).size(), 1u) << "turned: now 2 wide, 1 high";
    // Unturned, the box would reach up to y 2 and cover this point, so an empty answer proves that
    // the rotation arrived too.
    EXPECT_TRUE(w.physics().shapes_at_point({4.2f, 1.8f}).empty());
    EXPECT_TRUE(near(w.at("Door").position(), {4, 1}, 1e-5f)) << "no drift from the write-back";
  }
}

TEST(TransformSync, AnObjectMovedWhileHiddenComesBackWhereItWasPut) {
  for (const char* kind : {"static", "kinematic", "dynamic"}) {
    SCOPED_TRACE(kind);
    // Without gravity the dynamic door stays put as well, so one pair of probe points serves all
    // three kinds.
    PhysicsWorld w(arr({object_json("Door", {0, 0}, arr({body_json(cat("\"gravity_scale\": 0, \"kind\": \"", kind, "\"")), box_json({1, 1})}))}));
    w.steps(2);
    w.at("Door").set_active(false);
    w.steps(1);
    w.at("Door").set_position({6, 0});
    w.steps(3);
    w.at("Door").set_active(true);
    w.steps(1);
    EXPECT_EQ(w.physics().shapes_at_point({6, 0}).size(), 1u);
    EXPECT_TRUE(w.physics().shapes_at_point({0, 0}).empty());
  }
}

TEST(TransformSync, MovingAStaticLedgeAwayLetsWhatSleptOnItFall) {
  for (const std::string& ledge : {object_json("Ledge", {0, 0}, arr({box_json({2, 0.5f})})),
                                   object_json("Ledge", {0, 0}, arr({body_json("\"kind\": \"static\""), box_json({2, 0.5f})}))}) {
    SCOPED_TRACE(ledge);
    // The ledge's top is at 0.25 and the crate's bottom at 0.75 - 0.5 = 0.25, so the crate starts
    // in contact and can fall asleep.
    PhysicsWorld w(arr({ledge, object_json("Crate", {0, 0.75f}, arr({body_json(), box_json({1, 1})}))}));
    w.steps(60);
    ASSERT_FALSE(w.get<PhysicsBody>("Crate").awake());
    w.at("Ledge").set_position({5, 0});
    // Twenty steps are 0.4 s, in which a free fall covers about 0.78: just enough to bring the
    // centre from 0.75 below 0, so a late wake-up would show.
    w.steps(20);
    EXPECT_LT(w.at("Crate").position().y, 0.0f);
  }
}

TEST(TransformSync, ChildrenOfAMovingObjectFollowItBodiesIncluded) {
  // A lift raised by code every frame carries a crate (its own dynamic body) and a rail (a child
  // collider without a body).
  const std::string lift = object_json("Lift", {0, 0}, arr({body_json("\"kind\": \"kinematic\""), box_json({4, 0.5f})}), "",
                                       arr({object_json("Crate", {0, 0.75f}, arr({body_json(), box_json({1, 1})})),
                                            object_json("Rail", {1.8f, 0.5f}, arr({box_json({0.2f, 0.5f})}))}));
  PhysicsWorld w(arr({lift}));
  w.steps(5);
  // Taken after a few steps, so that settling onto the lift does not count as part of the ride.
  const Vec2 crate_start = w.at("Lift/Crate").position();
  for (int i = 0; i < 50; ++i) {
    w.at("Lift").set_position(w.at("Lift").position() + Vec2{0, 0.05f});
    w.steps(1);
  }
  EXPECT_NEAR(w.at("Lift").position().y, 2.5f, 1e-4f);
  EXPECT_NEAR(w.at("Lift/Crate").position().y, crate_start.y + 2.5f, 0.05f) << "rode up with the lift";
  EXPECT_NEAR(w.at("Lift/Crate").position().x, crate_start.x, 0.05f);
  // The rail's centre rises from 0.5 to 3.0, clear of the lift's top at 2.75, so only the rail can
  // be the one shape found.
  EXPECT_EQ(w.physics().shapes_at_point({1.8f, 3.0f}).size(), 1u) << "the rail's collider went up too";
  EXPECT_TRUE(w.physics().shapes_at_point({1.8f, 0.5f}).empty());
}

TEST(TransformSync, ReparentingKeepsTheWorldPosition) {
  const std::string pivot = object_json("Pivot", {5, -3}, "[]", "\"rotation\": 40, \"scale\": [2, 2]");
  const std::string crate = object_json("Crate", {1, 2}, arr({body_json("\"gravity_scale\": 0"), box_json({1, 1})}));
  PhysicsWorld w(arr({pivot, crate}));
  w.steps(2);
  w.at("Crate").set_parent(&w.at("Pivot"));
  w.steps(3);
  EXPECT_TRUE(near(w.at("Pivot/Crate").position(), {1, 2}));
  // This point lies just inside the corner of the unturned box. Had the crate taken on the pivot's
  // 40 degrees at its own size, the point would be about 0.63 from the centre along the box's
  // side, beyond the half width of 0.5.
  EXPECT_EQ(w.physics().shapes_at_point({1.45f, 2.45f}).size(), 1u);
  EXPECT_NEAR(w.get<PhysicsBody>("Pivot/Crate").velocity().length(), 0.0f, 1e-5f);
}

TEST(TransformSync, MovingBodiesWriteBackPositionAndRotation) {
  const std::string wheel = object_json("Wheel", {0, 5}, arr({body_json("\"angular_velocity\": 90, \"velocity\": [2, 0]"), circle_json(0.5f)}));
  PhysicsWorld w(arr({wheel}));
  w.steps(50);  // one second
  EXPECT_NEAR(w.at("Wheel").position().x, 2.0f, 1e-3f);
  // Stepwise integration can differ from the exact fall of 4.905 by about 9.81 * 0.02 / 2 = 0.1
  // after one second, hence the wide tolerance.
  EXPECT_NEAR(w.at("Wheel").position().y, 5.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(w.at("Wheel").rotation(), 90.0f, 0.01f);
  EXPECT_NEAR(w.get<PhysicsBody>("Wheel").angular_velocity(), 90.0f, 1e-3f);
}

TEST(TransformSync, ABodyFallingAsleepLeavesItsObjectWhereItStopped) {
  // A damped puck drifting without gravity slows below the sleep threshold and falls asleep
  // while still creeping: the engine moves it once more in the step it falls asleep.
  PhysicsWorld w(arr({object_json("Puck", {0, 0}, arr({body_json("\"velocity\": [1, 0.5], \"linear_damping\": 2"), box_json({1, 1})}))}),
                 "{\"gravity\": [0, 0]}");
  auto& body = w.get<PhysicsBody>("Puck");
  int steps = 0;
  // The cap ends the loop if the body never sleeps; the assertion after it then reports that.
  while (body.awake() && steps < 1000) {
    w.steps(1);
    ++steps;
  }
  ASSERT_FALSE(body.awake());
  w.steps(5);
  // The box is centred on its object, so centre of mass and position must agree exactly; missing
  // even the last tiny move would fail.
  EXPECT_EQ(w.at("Puck").position().x, body.center_of_mass().x);
  EXPECT_EQ(w.at("Puck").position().y, body.center_of_mass().y);
}

TEST(TransformSync, ObjectScaleShapesItsColliders) {
  PhysicsWorld w(arr({object_json("Wide", {0, 0}, arr({box_json({1, 1})}), "\"scale\": [3, 1]")}));
  EXPECT_EQ(w.physics().shapes_at_point({1.4f, 0}).size(), 1u);
  w.at("Wide").set_local_scale({1, 1});
  EXPECT_TRUE(w.physics().shapes_at_point({1.4f, 0}).empty()) << "rebuilt when the scale changed";
}

}  // namespace
}  // namespace qv::test
