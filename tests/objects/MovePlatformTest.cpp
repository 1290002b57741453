// MovePlatform: the loop of waypoints from the designer's starting index, a single waypoint, a
// standing platform, a starting index that names no waypoint, and the dwell at each stop (with a
// crate riding through it). Also the Platform carrier.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "objects/MovePlatform.h"
#include "platform/core/ContentError.h"
#include "platform/physics/PhysicsBody.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::MovePlatform;

// The mover and its platform at the origin, waypoints P0.. at `points`.
std::string mover_scene(const std::vector<Vec2>& points, int start, float speed, float dwell = 0.0f) {
  // Each marker brings its own leading comma because it follows the Mover object, while the
  // references need commas only between them. The references are absolute paths such as "/P0", so
  // they depend on the markers being root objects with these names.
  std::string markers, refs;
  for (size_t i = 0; i < points.size(); ++i) {
    markers += R"(, {"name": "P)" + std::to_string(i) + R"(", "position": )" + vec_json(points[i]) + "}";
    refs += std::string(i ? ", " : "") + "\"/P" + std::to_string(i) + "\"";
  }
  return R"([{"name": "Thing"}, {"name": "Mover", "components": [{"type": "MovePlatform", "fields": {"platform": "/Thing", "moveSpeed": )" +
         std::to_string(speed) + R"(, "dwell": )" + std::to_string(dwell) + R"(, "points": [)" + refs + R"(], "pointSelection": )" +
         std::to_string(start) + "}}]}" + markers + "]";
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
  // The longest case needs 2 + 2 + 2 + 4 + 2 = 12 units of travel, or 120 frames at 0.1 a frame,
  // so 150 frames are enough for each list of visits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", mover_scene(c.points, c.start, c.speed)}}, {});
    play.load("Level");
    auto& mover = play.get<MovePlatform>("Mover");
    SceneObject* thing = play.find("Thing");
    // Must run before the counting starts: an index of 7 is replaced by 0 here, and inside the
    // loop that change would be recorded as a visit to waypoint 7.
    play.frames(1);  // the scene start sets the first waypoint
    std::vector<int> visits;
    for (int f = 0; f < 150; ++f) {
      const int before = mover.pointSelection;
      play.frames(1);
      // The index moves on when a waypoint is reached, so its value before the frame names the
      // waypoint just reached.
      if (mover.pointSelection != before) visits.push_back(before);
    }
    // The platform goes on looping after the listed visits, so the surplus is cut off. A list that
    // is too short is left as it is and fails the comparison.
    if (visits.size() > c.visits.size()) visits.resize(c.visits.size());
    EXPECT_EQ(visits, c.visits);
    // With a single waypoint the index wraps from 0 to 0, so an empty list of visits would not
    // prove that the platform stood still. Its position does.
    if (c.speed == 0) {
      EXPECT_TRUE(same_position(thing->position(), {0, 0}));
    }
    EXPECT_EQ(play.lines("MovePlatform on \"Mover\": pointSelection"), c.log ? 1 : 0);
  }
}

// Each expected time adds the legs and waits so far: with a dwell of 0.5 the first departure is at
// 0.4 + 0.5 = 0.9 s and the next at 1.8 s. In the longer loop the last leg is a diagonal of 2√2
// units, which takes 0.4 × √2 s.
TEST(MovePlatform, DwellsAtEachWaypointBeforeHeadingOn) {
  struct Case {
    const char* name;
    float dwell;
    std::vector<Vec2> points;
    std::vector<double> leaves;  // seconds from the start at which it sets off from each stop
  };
  // 5 units/s, 2 units between the stops: 0.4 s a leg; it starts at the origin.
  const Case cases[] = {
      {"no dwell turns round on arrival, as before", 0, {{2, 0}, {0, 0}}, {0.4, 0.8, 1.2, 1.6}},
      {"half a second at each end", 0.5, {{2, 0}, {0, 0}}, {0.9, 1.8, 2.7, 3.6}},
      {"a wait that is not a whole number of frames", 0.33, {{2, 0}, {0, 0}}, {0.73, 1.46, 2.19, 2.92}},
      {"at every waypoint of a longer loop", 0.5, {{2, 0}, {2, 2}, {0, 0}}, {0.9, 1.8, 1.8 + 0.4 * std::sqrt(2.0) + 0.5}},
  };
  constexpr double kDt = 0.02;  // the fixture's frame
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", mover_scene(c.points, 0, 5, c.dwell)}}, {});
    play.load("Level");
    SceneObject* thing = play.find("Thing");
    auto at_stop = [&](Vec2 at) { return std::any_of(c.points.begin(), c.points.end(), [&](Vec2 p) { return same_position(at, p); }); };
    std::vector<double> leaves;
    Vec2 last = thing->position();
    // Ends once all departures are seen, or half a second after the last one was due, so a
    // platform that never leaves fails the size check instead of looping forever.
    for (int f = 1; f * kDt < c.leaves.back() + 0.5 && leaves.size() < c.leaves.size(); ++f) {
      play.frames(1);
      // A departure shows one frame late, as a stop position followed by a different one, so the
      // time noted is the end of the frame before. The first frame is left out because the origin
      // is itself a stop in these cases, and setting off from it is not a departure after a dwell.
      if (f > 1 && at_stop(last) && !same_position(thing->position(), last)) leaves.push_back((f - 1) * kDt);
      last = thing->position();
    }
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(leaves.size(), c.leaves.size());
    // A leg ends part-way through a frame, and the rest of that frame is not travelled.
    for (size_t i = 0; i < leaves.size(); ++i) EXPECT_NEAR(leaves[i], c.leaves[i], 2 * kDt + 1e-6) << "stop " << i;
  }
}

TEST(MovePlatform, LiftWithADwellCarriesACrateThroughItsStopsWithoutThrowingIt) {
  struct Case {
    const char* name;
    float speed, dwell;
  };
  const Case cases[] = {{"no dwell", 1, 0}, {"a second at each end", 1, 1}, {"a fast lift that stops dead", 3, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", R"([{"template": "Lift", "name": "Lift", "position": [0, 0], "overrides": [{"path": ".", "component": "MovePlatform",
                                      "fields": {"moveSpeed": )" + std::to_string(c.speed) + R"(, "dwell": )" + std::to_string(c.dwell) + R"(}}]},
                                    {"template": "Box", "name": "Crate", "position": [0, 0.6]}])"}},
                     {"Lift", "Box"});
    play.load("Level");
    SceneObject* deck = play.find("Lift/Deck");
    SceneObject* crate = play.find("Crate");
    ASSERT_TRUE(deck && crate);
    // Lets the crate drop onto the deck and settle before the resting gap is measured, since the
    // later drift is judged against that gap.
    play.seconds(0.3);
    const float rest = crate->position().y - deck->position().y;
    // Two whole rounds: up, wait, down, wait, twice over.
    const double round = 2 * (3.0 / c.speed + c.dwell);
    float lowest = deck->position().y, highest = lowest, worst = 0;
    for (double t = 0; t < 2 * round; t += 0.02) {
      play.frames(1);
      lowest = std::min(lowest, deck->position().y);
      highest = std::max(highest, deck->position().y);
      // The absolute value catches a crate thrown upward when the deck stops as well as one
      // sinking into it when the deck rises.
      worst = std::max(worst, std::fabs(crate->position().y - deck->position().y - rest));
      ASSERT_EQ(crate->parent(), deck) << "the crate left the deck at " << t << " s";
    }
    EXPECT_NEAR(highest - lowest, 3.0f, 0.05f) << "the deck went all the way";
    EXPECT_LT(worst, 0.05f) << "the crate stayed on the deck";
    EXPECT_NEAR(crate->position().x, 0.0f, 0.05f);
  }
}

TEST(MovePlatform, NegativeDwellIsAContentErrorNamingTheField) {
  PlayFixture play({{"Level", mover_scene({{1, 0}}, 0, 1, -1)}}, {});
  try {
    // The range is checked while the scene loads, before any frame runs. The message has to give
    // both the field and the permitted range, so that a designer can correct the level from it
    // alone.
    play.load("Level");
    FAIL() << "a negative dwell loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("dwell"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("from 0 to 600"), std::string::npos) << e.what();
  }
}

TEST(MovePlatform, SingleWaypointIsReachedAndHeld) {
  PlayFixture play({{"Level", mover_scene({{1, 2}}, 0, 3)}}, {});
  play.load("Level");
  // The waypoint is √5, about 2.24 units, away, which takes 0.75 s at speed 3. After 0.4 s the
  // platform has covered at most 1.2 units, and after 2.4 s it should long be standing there.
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
  // Ten frames give one line in the log, so the complaint is made once and not repeated on each
  // frame.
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
  // The 0.2 s already spent waiting for the box to be adopted counts towards the crossing, so it
  // is taken off here.
  play.seconds(4.0 / 1.5 - 0.2);  // 4 units at 1.5 units a second: at PointB
  EXPECT_NEAR(deck->position().x, 2.0f, 0.05f);
  EXPECT_NEAR(box->position().x, 2.0f, 0.1f) << "the box rode along";
  play.seconds(4.0 / 1.5);
  // The tolerance is wider than at PointB because the turn costs part of a frame: the crossing
  // takes 133.3 frames, and a whole frame is worth 0.03 units.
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
  // The deck's top is at −1.8 and the crate's underside at −1.6, so the crate first falls 0.2
  // units and is adopted through a real landing.
  play.seconds(0.5);
  SceneObject* crate = play.find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->parent(), play.find("Deck"));
  // Throws the crate clear of the deck. It began as a root object, so having Level as its parent
  // afterwards can only come from the platform handing it over to MapParent.
  crate->get_component<PhysicsBody>()->set_velocity({0, 8});
  play.seconds(0.3);
  EXPECT_EQ(crate->parent(), play.find("Level"));
}

}  // namespace
}  // namespace qv::test
