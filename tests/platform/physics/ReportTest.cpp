// What the physics bridge adds to the headless report, and that a run can be replayed.

#include <gtest/gtest.h>

#include "PhysicsWorld.h"
#include "platform/core/HeadlessRun.h"
#include "platform/core/InputTimeline.h"

namespace qv::test {
namespace {

// Runs small JSON scenes in a PhysicsWorld and checks two things: what build_report says of
// velocities and traced contacts, and that two runs of one timeline end in equal positions. The
// scenes share walls(), which joins its objects with commas but adds no brackets, so it can stand
// as one item of arr() or be appended to. replay() builds a fresh world on each call, so nothing
// carries over from one run to the next.
std::string walls() {
  return object_json("Floor", {0, -5}, arr({box_json({20, 0.5f})})) + ", " + object_json("Left", {-10, 0}, arr({box_json({0.5f, 10})})) +
         ", " + object_json("Right", {10, 0}, arr({box_json({0.5f, 10})}));
}

TEST(PhysicsReport, ObjectsWithABodyGetTheirVelocityAndTracingListsBeginsAndEnds) {
  // The ball's underside starts at -4.2 - 0.5 = -4.7, just above the floor's top at -5 + 0.25 =
  // -4.75, so it lands soon after the start.
  const std::string ball = object_json("Ball", {0, -4.2f}, arr({body_json("\"velocity\": [4, 0]"), circle_json(0.5f)}));
  // Two objects at one path: each gets its own body's velocity.
  const std::string twin_a = object_json("Twin", {-5, 0}, arr({body_json("\"gravity_scale\": 0, \"velocity\": [1, 0]")}));
  const std::string twin_b = object_json("Twin", {5, 0}, arr({body_json("\"gravity_scale\": 0, \"velocity\": [-2, 0]")}));
  PhysicsWorld w(arr({walls(), ball, twin_a, twin_b}));
  w.physics().set_trace_contacts(true);
  w.steps(20);
  w.at("Ball").set_position({0, 3});  // lifted off the floor: the contact ends
  // Two steps are too few to fall back from 3, so the trace keeps to one begin and one end.
  w.steps(2);

  const auto report = build_report(w.rt());
  std::vector<nlohmann::json> twins;
  const Vec2 ball_v = w.get<PhysicsBody>("Ball").velocity();
  for (const auto& o : report["objects"]) {
    if (o["path"] == "Floor") {
      EXPECT_FALSE(o.contains("velocity")) << "no PhysicsBody";
    } else if (o["path"] == "Ball") {
      EXPECT_EQ(o["velocity"], nlohmann::json({ball_v.x, ball_v.y}));
    } else if (o["path"] == "Twin") {
      twins.push_back(o["velocity"]);
    }
  }
  ASSERT_EQ(twins.size(), 2u);
  // With no shapes and no gravity the twins keep their starting velocities, so exact values can be
  // expected.
  EXPECT_EQ(twins[0], nlohmann::json({1.0, 0.0}));
  EXPECT_EQ(twins[1], nlohmann::json({-2.0, 0.0}));

  ASSERT_TRUE(report.contains("contacts"));
  const auto& trace = report["contacts"];
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0]["event"], "contact_begin");
  EXPECT_EQ(trace[0]["a"], "Floor");
  EXPECT_EQ(trace[0]["b"], "Ball");
  EXPECT_GT(trace[0]["t"].get<double>(), 0.0);
  EXPECT_NEAR(trace[0]["point"][1].get<double>(), -4.75, 0.02);
  EXPECT_EQ(trace[1]["event"], "contact_end");
  EXPECT_EQ(trace[1]["id"], trace[0]["id"]);
  // The first 20 steps of 0.02 s end at 0.40; the lifted ball is found apart in the next one, at
  // 0.42.
  EXPECT_NEAR(trace[1]["t"].get<double>(), 0.42, 1e-9);
}

TEST(PhysicsReport, NoContactsSectionUnlessTracing) {
  PhysicsWorld w(arr({walls()}));
  w.steps(2);
  EXPECT_FALSE(build_report(w.rt()).contains("contacts"));
}

// A heap of boxes in a room, a ball the player pushes around with taps.
std::vector<std::pair<std::string, Vec2>> replay(const std::string& timeline) {
  std::string boxes;
  // Each box starts with a comma because the text is appended to walls(). Box 6 is in column 2,
  // row 1: x = -3 + 2 * 1.6 = 0.2, y = -4 + 1.2 = -2.8, turned by 42.
  for (int i = 0; i < 12; ++i)
    boxes += cat(", ", object_json(cat("Box", std::to_string(i)), {-3.0f + static_cast<float>(i % 4) * 1.6f, -4.0f + static_cast<float>(i / 4) * 1.2f},
                                   arr({body_json(), box_json({1, 1}, "\"restitution\": 0.3")}), cat("\"rotation\": ", std::to_string(i * 7))));
  const std::string camera = object_json("Camera", {0, 0}, "[{\"type\": \"Camera\", \"fields\": {\"size\": 6}}]");
  const std::string ball =
      object_json("Ball", {6, -4}, arr({body_json("\"bullet\": true"), circle_json(0.3f, "\"density\": 4"), fields_json("Launcher", "\"strength\": 9")}));
  PhysicsWorld w(arr({camera, walls() + boxes, ball}));
  auto input = std::make_unique<TimelineInput>(InputTimeline::parse(nlohmann::json::parse(timeline), "timeline"));
  // The timeline gives places in the world, while Launcher reads a screen position and turns it
  // back through the same main camera.
  input->set_world_to_screen([](const Runtime& rt, Vec2 world) -> std::optional<Vec2> {
    const Camera* cam = Camera::main_camera(rt);
    return cam ? std::optional<Vec2>(cam->world_to_screen(world, rt.screen_size())) : std::nullopt;
  });
  w.rt().add_system(std::move(input));
  // That is 240 frames against 200 steps of 0.02 s, so frames and steps do not line up as they do
  // in PhysicsWorld::steps().
  run_for(w.rt(), 4.0, 1.0 / 60.0);
  std::vector<std::pair<std::string, Vec2>> out;
  w.rt().for_each_object([&](SceneObject& o) { out.emplace_back(o.path(), o.position()); });
  return out;
}

TEST(PhysicsReport, TheSameTimelineGivesTheSamePositions) {
  const std::string timeline = R"({"events": [
      {"t": 0.5, "pointer": "down", "world": [-3, -3]}, {"t": 0.6, "pointer": "up"},
      {"t": 1.5, "pointer": "down", "world": [0, 2]}, {"t": 1.55, "pointer": "up"},
      {"t": 2.2, "pointer": "down", "world": [8, -1]}, {"t": 2.3, "pointer": "up"}]})";
  const auto first = replay(timeline);
  const auto second = replay(timeline);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].first, second[i].first);
    // No tolerance: a difference in the last bit of a float fails.
    EXPECT_EQ(first[i].second.x, second[i].second.x) << first[i].first;
    EXPECT_EQ(first[i].second.y, second[i].second.y) << first[i].first;
  }
  // The taps did something: a run without them ends elsewhere.
  const auto still = replay(R"({"events": []})");
  bool differs = false;
  // One index serves both runs, as nothing in this scene adds or removes objects.
  for (size_t i = 0; i < first.size(); ++i) differs = differs || !(first[i].second == still[i].second);
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace qv::test
