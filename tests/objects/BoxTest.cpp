// Boxes: crushing enemies through the enemy's own frame, the stone sound's rules, and riding
// lifts (and a box riding a box that rides one) by reparenting.

#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "objects/Box.h"
#include "platform/physics/PhysicsBody.h"
#include "shooting/HeroTargetController.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::Alien;
using game::Box;
using game::GameManager;

// Templates the scenes here draw on. The Grulk brings its blood and both splashes, since which
// splash a death spawns depends on the scene's place in the build list.
const std::vector<std::string> kShipped = {"Box", "Lift", "Grulk", "GrulkBlood", "GrulkSplash", "GrulkSplashEffect"};

// A box; `floating` ones have no gravity and move only as the test sets them going.
std::string box_json(const std::string& name, Vec2 at, bool floating = false, bool struck = false) {
  // FirstCollison is written out for both values, so a case does not depend on what the template
  // sets. The list stays open here for the optional gravity override, and the return line closes
  // it.
  std::string overrides = R"([{"component": "Box", "fields": {"FirstCollison": )" + std::string(struck ? "true" : "false") + "}}";
  if (floating) overrides += R"(, {"component": "PhysicsBody", "fields": {"gravity_scale": 0}})";
  return R"({"template": "Box", "name": ")" + name + R"(", "position": )" + vec_json(at) + R"(, "overrides": )" + overrides + "]}";
}

std::string level_json(const std::string& extra, int enemies = 2) {
  return "[" + level_controller_json(enemies) + R"(, {"include": "SoundPlayer"}, )" + wall_json("Floor", {0, -5}, {30, 1}) + ", " +
         extra + "]";
}

// Covers the hand-over between the two objects: a box only marks the enemy, and the enemy acts on
// the mark in its own frame. Two marks in one physics step must still give one count and one
// sound.
TEST(Box, CrushedEnemyDiesInItsNextFrameCountedOnceWithDieAndAVerdict) {
  // Two boxes overlap one Grulk from the start: both mark it, it dies and counts once.
  PlayFixture play({{"Level", level_json(R"({"template": "Grulk", "name": "Grulk", "position": [0, -4.05]}, )" +
                                         box_json("Box", {0.1f, -4.0f}) + ", " + box_json("Box2", {-0.2f, -3.9f}))}},
                   kShipped);
  play.load("Level");
  // Must come before the first frame, because that frame already kills the Grulk and the level is
  // judged along with the hit.
  play.last_arrow_in_flight();
  auto& gm = *GameManager::m_instance.get();
  play.frames(1);
  ASSERT_NE(play.find("Grulk"), nullptr);
  EXPECT_TRUE(play.get<Alien>("Grulk").Alreaddead()) << "the frame after the physics step that noted the overlap";
  // The boxes go on overlapping the dying Grulk during these frames, so a second count or a second
  // sound would show up here.
  play.frames(5);
  EXPECT_EQ(gm.HitedEnemies, 1);
  EXPECT_EQ(play.plays("die"), 1);
  EXPECT_GE(play.lines("_no_losstime ="), 1) << "the level was judged";
}

TEST(Box, ArrowInsideTheBoxTriggerHandsTheBowBack) {
  PlayFixture play({{"Level", level_json(box_json("Box", {0, 0}, true))}}, kShipped);
  play.load("Level");
  // The hero is made by hand and its controller put in m_instance, because the handler is given
  // only the object that touched the box and must find the controller by itself.
  SceneObject& hero = play.rt().create_object("Hero");
  auto& controller = play.rt().add_component<game::HeroTargetController>(hero);
  game::HeroTargetController::m_instance = &controller;
  controller.FireInProgress = true;
  // The handler is called directly with the floor, and then again with the same floor tagged
  // ARROWS, so the tag is the only thing that can explain the different outcome.
  play.get<Box>("Box").on_trigger_begin(*play.find("Floor"));
  EXPECT_TRUE(controller.FireInProgress) << "only arrows end the fire in progress";
  play.find("Floor")->set_tag("ARROWS");
  play.get<Box>("Box").on_trigger_begin(*play.find("Floor"));
  EXPECT_FALSE(controller.FireInProgress);
}

TEST(Box, StoneSoundOnlyAfterAnArrowNeverBetweenBoxesOncePerTouch) {
  struct Case {
    const char* name;
    std::string objects;
    Vec2 push;  // given to "Mover" at the start
    int stones;
    bool struck_after;  // FirstCollison of "Box" at the end
  };
  // Each row needs a "Mover", because the loop fetches it by name. Rows that have no use for one
  // park a floating box at (5, 5). In the last row FirstCollison goes from false to true: the
  // arrow marks the box as struck, yet that touch itself makes no stone sound.
  const Case cases[] = {
      {"never struck: a fall is silent", box_json("Box", {0, -4.0f}) + ", " + box_json("Mover", {5, 5}, true), {0, 0}, 0, false},
      {"struck: landing sounds once, resting adds nothing", box_json("Box", {0, -4.0f}, false, true) + ", " + box_json("Mover", {5, 5}, true),
       {0, 0}, 1, true},
      {"two struck boxes bumping stay silent", box_json("Box", {0, 2}, true, true) + ", " + box_json("Mover", {-2, 2}, true, true), {6, 0}, 0,
       true},
      {"the arrow's own touch does not sound from the box",
       box_json("Box", {0, 2}, true) + R"(, {"name": "Mover", "tag": "ARROWS", "position": [-2, 2], "components": [
           {"type": "PhysicsBody", "fields": {"kind": "dynamic", "gravity_scale": 0}}, {"type": "CircleShape", "fields": {"radius": 0.1}}]})",
       {8, 0}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", level_json(c.objects)}}, kShipped);
    play.load("Level");
    play.get<PhysicsBody>("Mover").set_velocity(c.push);
    // Long enough for every row to make contact: a mover at 6 units a second could cover 9 units
    // and starts 2 away, while the falling box has only 0.05 to drop.
    play.seconds(1.5);
    EXPECT_EQ(play.plays("stone"), c.stones);
    EXPECT_EQ(play.get<Box>("Box").FirstCollison, c.struck_after);
  }
}

TEST(Box, NewTouchOfTheSameGroundSoundsAgain) {
  PlayFixture play({{"Level", level_json(box_json("Box", {0, -4.0f}, false, true))}}, kShipped);
  play.load("Level");
  play.seconds(0.5);
  ASSERT_EQ(play.plays("stone"), 1);
  // The throw has to break contact with the floor, since resting on it adds no sound. The
  // following 2 s take in the whole hop and the second landing.
  play.get<PhysicsBody>("Box").set_velocity({0, 6});
  play.seconds(2);
  EXPECT_EQ(play.plays("stone"), 2);
}

// A lift at rest at the bottom with a box on its deck and a second box on that box.
std::string lift_scene(double lift_speed) {
  // The boxes start 0.95 apart and are 0.9 high, so the upper one drops a small gap onto the lower
  // one. That gives each pair a fresh touch, from which the parents are set.
  return level_json(R"({"template": "Lift", "name": "Lift", "position": [0, -3], "overrides": [
                          {"component": "MovePlatform", "fields": {"moveSpeed": )" +
                    std::to_string(lift_speed) + R"(}}]}, )" + box_json("Lower", {0, -2.4f}) + ", " + box_json("Upper", {0, -1.45f}));
}

TEST(Box, RidesALiftAndABoxOnItRidesAlong) {
  PlayFixture play({{"Level", lift_scene(1.0)}}, kShipped);
  play.load("Level");
  // Time for both boxes to settle and be reparented. Positions are recorded only after this, so
  // the settling does not count as travel.
  play.seconds(0.3);
  SceneObject* deck = play.find("Lift/Deck");
  SceneObject* lower = play.find("Lower");
  SceneObject* upper = play.find("Upper");
  ASSERT_TRUE(deck && lower && upper);
  EXPECT_EQ(lower->parent(), deck);
  EXPECT_EQ(upper->parent(), lower);
  const float start = deck->position().y;
  const float lower_start = lower->position().y;
  play.seconds(1.5);
  // At a speed of 1 the deck climbs 1.5 in 1.5 s. The lower box gets twice the tolerance, being a
  // physics body carried by the deck.
  EXPECT_NEAR(deck->position().y - start, 1.5f, 0.05f);
  EXPECT_NEAR(lower->position().y - lower_start, 1.5f, 0.1f) << "the lower box rides the lift";
  EXPECT_EQ(upper->parent(), lower) << "the upper box rides the lower one";
  EXPECT_EQ(lower->parent(), deck) << "the lower box never becomes the upper one's child";
  EXPECT_GT(upper->position().y, lower->position().y + 0.5f);
}

TEST(Box, TopBoxKnockedOffDetachesBothAndTheLowerGoesBackOnItsLift) {
  // The lift stands still, so the throw is the only thing that can change a parent.
  PlayFixture play({{"Level", lift_scene(0.0)}}, kShipped);
  play.load("Level");
  play.seconds(0.3);
  SceneObject* deck = play.find("Lift/Deck");
  SceneObject* lower = play.find("Lower");
  SceneObject* upper = play.find("Upper");
  ASSERT_TRUE(deck && lower && upper);
  ASSERT_EQ(upper->parent(), lower);
  int lower_detached = 0;
  play.get<PhysicsBody>("Upper").set_velocity({0, 9});
  // Stops in the first frame that finds the upper box without a parent, or after 50 frames. The
  // lower box is looked at in every frame because it is back on its deck soon after, so its final
  // parent alone would not show that it had left.
  for (int i = 0; i < 50 && upper->parent(); ++i) {
    play.frames(1);
    lower_detached += lower->parent() == nullptr ? 1 : 0;
  }
  EXPECT_EQ(upper->parent(), nullptr) << "the upper box is back at the scene root";
  EXPECT_GT(lower_detached, 0) << "the lower box left its lift with it";
  play.frames(2);
  EXPECT_EQ(lower->parent(), deck) << "its persisting touch puts the lower box back on the lift";
  // The lists of touched objects must follow the parents: the lower box keeps one entry, and the
  // upper one, still in the air, keeps none.
  EXPECT_EQ(play.get<Box>("Lower")._collidedObjects().size(), 1u);
  EXPECT_TRUE(play.get<Box>("Upper")._collidedObjects().empty());
}

// The same stack as on the lift, but on the plain floor. The lower box has no parent, so the upper
// one is not attached to it either.
TEST(Box, BoxOnABoxThatRidesNothingStaysAtTheRoot) {
  PlayFixture play({{"Level", level_json(box_json("Lower", {0, -4.0f}) + ", " + box_json("Upper", {0, -3.05f}))}}, kShipped);
  play.load("Level");
  play.seconds(0.5);
  EXPECT_EQ(play.find("Lower")->parent(), nullptr);
  EXPECT_EQ(play.find("Upper")->parent(), nullptr);
}

}  // namespace
}  // namespace qv::test
