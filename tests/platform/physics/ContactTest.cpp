// Contacts and trigger overlaps as the components hear them: begin, persist, end, who the other
// party is, and what handlers may do.

#include <gtest/gtest.h>

#include "PhysicsWorld.h"

namespace qv::test {
namespace {

std::string floor_object(const std::string& name = "Floor") {
  return object_json(name, {0, 0}, arr({box_json({10, 1}), kProbe}));
}

TEST(Contacts, RestingBoxBeginsThenPersistsEveryStepThenEndsWhenLifted) {
  // The box's bottom starts exactly on the floor's top.
  PhysicsWorld w(arr({floor_object(), object_json("Box", {0, 1}, arr({body_json(), box_json({1, 1}), kProbe}))}));
  w.steps(60);  // long enough for the box to fall asleep: a sleeping contact still persists
  EXPECT_FALSE(w.get<PhysicsBody>("Box").awake());
  const auto& box = w.probe("Box");
  ASSERT_EQ(box.count("contact_begin"), 1);
  const Heard begin = box.of("contact_begin")[0];
  EXPECT_EQ(begin.other, "Floor");
  EXPECT_GE(begin.points, 1);
  EXPECT_NEAR(begin.normal.y, -1.0f, 1e-4f) << "from the box toward the floor";
  EXPECT_NEAR(begin.point.y, 0.5f, 0.02f);
  const auto persists = box.of("contact_persist");
  ASSERT_EQ(static_cast<int>(persists.size()), 60 - begin.step);
  for (size_t i = 0; i < persists.size(); ++i) {
    EXPECT_EQ(persists[i].step, begin.step + 1 + static_cast<int>(i)) << "one persist in every step after the begin";
    EXPECT_EQ(persists[i].id, begin.id);
  }
  // The floor hears the same contact from its side.
  const auto& floor = w.probe("Floor");
  ASSERT_EQ(floor.count("contact_begin"), 1);
  EXPECT_EQ(floor.of("contact_begin")[0].id, begin.id);
  EXPECT_EQ(floor.of("contact_begin")[0].other, "Box");
  EXPECT_NEAR(floor.of("contact_begin")[0].normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(floor.count("contact_persist"), box.count("contact_persist"));

  // Lifted by code: the contact ends, once.
  w.at("Box").set_position({0, 3});
  w.steps(2);
  ASSERT_EQ(box.count("contact_end"), 1);
  EXPECT_EQ(box.of("contact_end")[0].id, begin.id);
  EXPECT_EQ(floor.count("contact_end"), 1);
  const int persists_then = box.count("contact_persist");

  // Falling back is a new touch with a new id.
  w.steps(50);
  ASSERT_EQ(box.count("contact_begin"), 2);
  const Heard again = box.of("contact_begin")[1];
  EXPECT_NE(again.id, begin.id);
  EXPECT_GT(again.relative_velocity.y, 1.0f) << "the floor's velocity minus the falling box's, at the landing";
  EXPECT_GT(box.count("contact_persist"), persists_then);
  EXPECT_EQ(box.of("contact_persist").back().id, again.id);
}

TEST(Contacts, OtherPartyIsTheObjectCarryingTheBody) {
  // The cart's body is on the parent; its collider and a probe are on the child "Bumper".
  const std::string cart = object_json("Cart", {0, 2}, arr({body_json(), kProbe}), "", arr({object_json("Bumper", {0, 0}, arr({box_json({1, 1}), kProbe}))}));
  const std::string zone = object_json("Zone", {0, 0.8f}, arr({box_json({3, 0.3f}, "\"trigger\": true"), kProbe}));
  PhysicsWorld w(arr({floor_object(), zone, cart}));
  w.steps(40);

  const auto& cart_probe = w.probe("Cart");
  const auto& bumper_probe = w.probe("Cart/Bumper");
  const auto& floor_probe = w.probe("Floor");
  ASSERT_EQ(cart_probe.count("contact_begin"), 1);
  ASSERT_EQ(bumper_probe.count("contact_begin"), 1) << "the collider's own object hears it too";
  for (const ContactProbe* p : {&cart_probe, &bumper_probe}) {
    const Heard h = p->of("contact_begin")[0];
    EXPECT_EQ(h.other, "Floor");
    EXPECT_EQ(h.own_collider, "Cart/Bumper");
    EXPECT_EQ(h.other_collider, "Floor");
  }
  ASSERT_EQ(floor_probe.count("contact_begin"), 1);
  EXPECT_EQ(floor_probe.of("contact_begin")[0].other, "Cart") << "the body's object, not the collider's";
  EXPECT_EQ(floor_probe.of("contact_begin")[0].other_collider, "Cart/Bumper");

  // A trigger overlap names the other collider's own object, whose tag a trigger test reads.
  const auto& zone_probe = w.probe("Zone");
  ASSERT_EQ(zone_probe.count("trigger_begin"), 1);
  EXPECT_EQ(zone_probe.of("trigger_begin")[0].other, "Cart/Bumper");
  ASSERT_EQ(cart_probe.count("trigger_begin"), 1);
  EXPECT_EQ(cart_probe.of("trigger_begin")[0].other, "Zone");
}

TEST(Contacts, RemovingBothPartiesInsideAHandlerIsSafe) {
  // The ball removes itself and the plank it lands on, and spawns a marker with a body of its
  // own, all inside its contact begin. Several physics steps run in the same frame afterwards.
  const std::string marker = object_json("Marker", {0, 0}, arr({body_json("\"gravity_scale\": 0"), circle_json(0.2f), kProbe}));
  const std::string ball = object_json(
      "Ball", {0, 2},
      arr({body_json(), circle_json(0.25f),
           probe_json("\"remove_self_on_begin\": true, \"remove_other_on_begin\": true, \"spawn_on_begin\": \"Marker\"")}));
  const std::string plank = object_json("Plank", {0, 1}, arr({box_json({2, 0.2f}), kProbe}));
  const std::string crate = object_json("Crate", {0.6f, 1.6f}, arr({body_json(), box_json({0.4f, 0.4f}), kProbe}));
  PhysicsWorld w(arr({floor_object(), plank, crate, ball}), "{}", {{"Marker", marker}});
  for (int frame = 0; frame < 30; ++frame) w.rt().run_frame(0.16);  // eight physics steps per frame

  EXPECT_EQ(w.rt().find_path("Ball"), nullptr);
  EXPECT_EQ(w.rt().find_path("Plank"), nullptr);
  ASSERT_NE(w.rt().find("Marker"), nullptr);
  // The crate stood on the plank too: it heard the plank go, then fell through to the floor.
  const auto& crate_probe = w.probe("Crate");
  std::vector<std::string> crate_heard;
  for (const auto& h : crate_probe.heard)
    if (h.what != "contact_persist") crate_heard.push_back(h.what + " " + h.other);
  const std::vector<std::string> expected{"contact_begin Plank", "contact_end Plank", "contact_begin Floor"};
  EXPECT_EQ(crate_heard, expected);
  EXPECT_LT(w.at("Crate").position().y, 1.0f);
}

TEST(Contacts, RemovedObjectStopsCollidingWithinTheSameFrame) {
  // The plank asks for its own removal when the ball lands on it. It lives until the frame ends,
  // but the frame's later physics steps must already let the ball through.
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "plank removed" : "plank kept");
    const std::string plank =
        object_json("Plank", {0, 1}, arr({box_json({2, 0.2f}), probe_json(cat("\"remove_self_on_begin\": ", remove ? "true" : "false"))}));
    const std::string ball = object_json("Ball", {0, 1.35f}, arr({body_json(), circle_json(0.25f), kProbe}));
    PhysicsWorld w(arr({plank, ball}));
    w.rt().run_frame(0.16);  // eight physics steps
    const float y = w.at("Ball").position().y;
    const auto& heard = w.probe("Ball");
    if (remove) {
      EXPECT_LT(y, 1.25f) << "fell through the plank in the same frame";
      EXPECT_EQ(heard.count("contact_end"), 1) << "the ball heard the plank leave";
      EXPECT_LT(heard.count("contact_persist"), 2);
      w.rt().run_frame(0.02);
      EXPECT_EQ(w.rt().find_path("Plank"), nullptr);
    } else {
      EXPECT_NEAR(y, 1.35f, 0.02f);
      EXPECT_EQ(heard.count("contact_persist"), 7);
    }
  }
}

TEST(Contacts, AHandlerThatThrowsIsLoggedAndTheOthersStillHear) {
  const std::string faulty = object_json("Faulty", {-2, 1}, arr({body_json(), box_json({1, 1}), probe_json("\"throw_on_begin\": true")}));
  const std::string sound = object_json("Sound", {2, 1}, arr({body_json(), box_json({1, 1}), kProbe}));
  PhysicsWorld w(arr({floor_object(), faulty, sound}));
  w.steps(5);
  EXPECT_TRUE(w.logged("A contact begin handler failed: probe failed on purpose"));
  EXPECT_EQ(w.probe("Sound").count("contact_begin"), 1);
  EXPECT_EQ(w.probe("Floor").count("contact_begin"), 2) << "the floor is the first side of both contacts";
  EXPECT_GE(w.probe("Faulty").count("contact_persist"), 3) << "later events still reach it";
  EXPECT_EQ(w.probe("Sound").count("contact_persist"), w.probe("Faulty").count("contact_persist"));
}

TEST(Contacts, ForceActsOverOneStepAndImpulseAtOnce) {
  struct Case {
    const char* name;
    bool impulse;
    float before_step, after_one, after_two;
  };
  // A 1×1 box of density 2 weighs 2; a push of 4 along x; steps of 0.02 s.
  const Case cases[] = {{"impulse", true, 2.0f, 2.0f, 2.0f}, {"force", false, 0.0f, 0.04f, 0.04f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w(arr({object_json("Box", {0, 0}, arr({body_json("\"gravity_scale\": 0"), box_json({1, 1}, "\"density\": 2")}))}));
    auto& box = w.get<PhysicsBody>("Box");
    EXPECT_FLOAT_EQ(box.mass(), 2.0f);
    if (c.impulse) box.add_impulse({4, 0});
    else box.add_force({4, 0});
    EXPECT_NEAR(box.velocity().x, c.before_step, 1e-5f);
    w.steps(1);
    EXPECT_NEAR(box.velocity().x, c.after_one, 1e-5f);
    w.steps(1);
    EXPECT_NEAR(box.velocity().x, c.after_two, 1e-5f) << "a force is used up by the step it acts in";
  }
}

TEST(Contacts, HiddenObjectEndsItsContactsAndTouchesAgainWhenShown) {
  PhysicsWorld w(arr({floor_object(), object_json("Box", {0, 1}, arr({body_json(), box_json({1, 1}), kProbe}))}));
  w.steps(3);
  ASSERT_EQ(w.probe("Box").count("contact_begin"), 1);
  w.at("Floor").set_active(false);
  w.steps(1);
  EXPECT_EQ(w.probe("Box").count("contact_end"), 1) << "heard by the party still there";
  EXPECT_EQ(w.probe("Floor").count("contact_end"), 0) << "a hidden object's components hear nothing";
  w.at("Box").set_position({0, 1});
  w.at("Floor").set_active(true);
  w.steps(3);
  EXPECT_EQ(w.probe("Box").count("contact_begin"), 2);
}

}  // namespace
}  // namespace qv::test
