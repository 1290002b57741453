// MovePlatform: the loop of waypoints from the designer's starting index, a single waypoint, a
// standing platform, and a starting index that names no waypoint. Also the Platform carrier.

#include <gtest/gtest.h>

#include "objects/MovePlatform.h"
#include "platform/physics/PhysicsBody.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::MovePlatform;

// The mover and its platform at the origin, waypoints P0.. at `points`.
std::string mover_scene(const std::vector<Vec2>& points, int start, float speed) {
  std::string markers, refs;
  for (size_t i = 0; i < points.size(); ++i) {
    markers += R"(, {"name": "P)" + std::to_string(i) + R"(", "position": )" + vec_json(points[i]) + "}";
    refs += std::string(i ? ", " : "") + "\"/P" + std::to_string(i) + "\"";
  }
  return R"([{"name": "Thing"}, {"name": "Mover", "components": [{"type": "MovePlatform", "fields": {"platform": "/Thing", "moveSpeed": )" +
         std::to_string(speed) + R"(, "points": [)" + refs + R"(], "pointSelection": )" + std::to_string(start) + "}}]}" + markers + "]";
}

TEST(MovePlatform, VisitsItsWaypointsInALoopFromTheStartingIndex) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    int start;
    float speed;
    std::vector<int> visits;  // the first waypoints reached, in order
    bool log;
  };
  // 5 units/s at 0.02 s a frame: 0.1 a frame.
  const Case cases[] = {
      {"from 0", {{1, 0}, {1, 1}, {0, 1}}, 0, 5, {0, 1, 2, 0, 1, 2, 0}, false},
      {"from index 2 it heads first to waypoint 2", {{1, 0}, {1, 1}, {0, 1}}, 2, 5, {2, 0, 1, 2, 0, 1}, false},
      {"after the last straight back to the first, not back and forth", {{2, 0}, {4, 0}, {6, 0}}, 0, 5, {0, 1, 2, 0, 1}, false},
      {"out of range starts at 0, said once", {{1, 0}, {0, 1}}, 7, 5, {0, 1, 0, 1, 0}, true},
      {"speed 0 stays", {{1, 0}}, 0, 0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", mover_scene(c.points, c.start, c.speed)}}, {});
    play.load("Level");
    auto& mover = play.get<MovePlatform>("Mover");
    SceneObject* thing = play.find("Thing");
    play.frames(1);  // the scene start sets the first waypoint
    std::vector<int> visits;
    for (int f = 0; f < 150; ++f) {
      const int before = mover.pointSelection;
      play.frames(1);
      if (mover.pointSelection != before) visits.push_back(before);
    }
    if (visits.size() > c.visits.size()) visits.resize(c.visits.size());
    EXPECT_EQ(visits, c.visits);
    if (c.speed == 0) {
      EXPECT_TRUE(same_position(thing->position(), {0, 0}));
    }
    EXPECT_EQ(play.lines("MovePlatform on \"Mover\": pointSelection"), c.log ? 1 : 0);
  }
}

TEST(MovePlatform, SingleWaypointIsReachedAndHeld) {
  PlayFixture play({{"Level", mover_scene({{1, 2}}, 0, 3)}}, {});
  play.load("Level");
  play.seconds(0.4);
  EXPECT_FALSE(same_position(play.find("Thing")->position(), {1, 2})) << "at most moveSpeed × the frame's duration";
  play.seconds(2);
  EXPECT_TRUE(same_position(play.find("Thing")->position(), {1, 2}));
  EXPECT_EQ(play.get<MovePlatform>("Mover").pointSelection, 0);
}

TEST(MovePlatform, MissingPlatformOrWaypointsIsReportedAndNothingMoves) {
  PlayFixture play({{"Level", R"([{"name": "Mover", "components": [{"type": "MovePlatform", "fields": {"moveSpeed": 2}}]}])"}}, {});
  play.load("Level");
  play.frames(10);
  EXPECT_EQ(play.lines("MovePlatform on \"Mover\""), 1);
}

TEST(MovePlatform, ShippedMovingPlatformCarriesABoxBetweenItsPoints) {
  PlayFixture play({{"Level", R"([{"template": "MovingPlatform", "name": "Mover", "position": [0, 0]},
                                  {"template": "Box", "name": "Box", "position": [-2, 0.66]}])"}},
                   {"MovingPlatform", "Box"});
  play.load("Level");
  SceneObject* deck = play.find("Mover/Deck");
  SceneObject* box = play.find("Box");
  ASSERT_TRUE(deck && box);
  play.seconds(0.2);
  EXPECT_EQ(box->parent(), deck);
  play.seconds(4.0 / 1.5 - 0.2);  // 4 units at 1.5 units a second: at PointB
  EXPECT_NEAR(deck->position().x, 2.0f, 0.05f);
  EXPECT_NEAR(box->position().x, 2.0f, 0.1f) << "the box rode along";
  play.seconds(4.0 / 1.5);
  EXPECT_NEAR(deck->position().x, -2.0f, 0.1f) << "and back to PointA";
}

TEST(Platform, AdoptsWhatLandsAndHandsItToMapParentWhenItLeaves) {
  const std::string objects = R"([{"name": "Level"}, {"name": "Deck", "position": [0, -2], "components": [
        {"type": "PhysicsBody", "fields": {"kind": "static"}}, {"type": "BoxShape", "fields": {"size": [4, 0.4]}},
        {"type": "Platform", "fields": {"MapParent": "/Level"}}]},
      {"name": "Crate", "position": [0, -1.2], "components": [
        {"type": "PhysicsBody", "fields": {"kind": "dynamic"}}, {"type": "BoxShape", "fields": {"size": [0.8, 0.8], "density": 1}}]}])";
  PlayFixture play({{"Level", objects}}, {});
  play.load("Level");
  play.seconds(0.5);
  SceneObject* crate = play.find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->parent(), play.find("Deck"));
  crate->get_component<PhysicsBody>()->set_velocity({0, 8});
  play.seconds(0.3);
  EXPECT_EQ(crate->parent(), play.find("Level"));
}

}  // namespace
}  // namespace qv::test
