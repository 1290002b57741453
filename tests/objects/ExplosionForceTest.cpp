// Barrels: the push and its fall-off, who is pushed, killed or set off, the chain to other
// barrels with its own sound and shake, and one delayed verdict for a burst of blasts.

#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "objects/ExplosionForce.h"
#include "objects/ShakeBehavior.h"
#include "platform/physics/PhysicsBody.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::Alien;
using game::ExplosionForce;
using game::GameManager;

// Templates passed to the fixture for each scene below. BarrelBlast is placed by no scene: a
// barrel creates it on going off, and the tests count it by name.
const std::vector<std::string> kShipped = {"Barrel", "BarrelBlast", "Grulk", "GrulkBlood", "GrulkSplash", "GrulkSplashEffect"};

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string barrel_json(const std::string& name, Vec2 at) {
  return R"({"template": "Barrel", "name": ")" + name + R"(", "position": )" + vec_json(at) + "}";
}

// A floating dynamic body (no gravity), so only the blast moves it.
std::string floater_json(const std::string& name, Vec2 at, const std::string& tag = "Untagged", const std::string& extra = "") {
  // The text of extra lands inside the components array, right after BoxShape, so it must be empty
  // or begin with a comma, as the Alien component given to Brute does.
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec_json(at) +
         R"(, "components": [{"type": "PhysicsBody", "fields": {"kind": "dynamic", "gravity_scale": 0}},
             {"type": "BoxShape", "fields": {"size": [0.5, 0.5]}})" + extra + "]}";
}

// Stands in for the level's map and carries the component the barrels shake. The chain test looks
// it up by the name Map to read how much shaking is left.
std::string map_json() {
  return R"({"name": "Map", "components": [{"type": "ShakeBehavior"}]})";
}

// Wraps the objects of one test in a whole level. The extra text is a comma-separated list of
// objects with no comma at either end, and it must not be empty, since a comma is written before
// it.
std::string level_json(const std::string& extra, int enemies = 2) {
  return "[" + level_controller_json(enemies) + R"(, {"include": "SoundPlayer"}, )" + map_json() + ", " + extra + "]";
}

TEST(ExplosionForce, PushFallsOffWithDistanceAndUpliftIsSetByItsValueAlone) {
  struct Case {
    const char* name;
    Vec2 body;
    float uplift;
    Vec2 push;
  };
  // force 50, radius 5, centre at the origin
  const Case cases[] = {
      {"the defaults at 2 units: no uplift since 1 - 5/5 is 0", {2, 0}, 5, {30, 0}},
      {"uplift 0 skips the upward force", {0, -2}, 0, {0, -30}},
      {"uplift below the radius pushes up whatever the distance", {4, 0}, 2.5f, {10, 25}},
      {"uplift above the radius pushes down", {2, 0}, 10, {30, -50}},
      {"beyond the radius the fall-off is negative: pulled in", {6, 0}, 0, {-10, 0}},
      {"at the centre no sideways push", {0, 0}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The push along the line from the centre is force × (1 − distance / radius): at 2 units 50 ×
    // (1 − 2/5) = 30, at 6 units 50 × (1 − 6/5) = −10. The upward part puts uplift in the place of
    // distance: 2.5 gives 50 × (1 − 2.5/5) = 25, and 10 gives −50.
    const Vec2 got = ExplosionForce::blast_push(c.body, 50, {0, 0}, 5, c.uplift);
    EXPECT_NEAR(got.x, c.push.x, 1e-4f);
    EXPECT_NEAR(got.y, c.push.y, 1e-4f);
  }
}

TEST(ExplosionForce, BlastPushesBodiesSparesTheHeroKillsBodilessEnemiesOnce) {
  // The hero and the Crate are the same kind of untagged body at equal distances on opposite
  // sides, so only the name can account for one being spared. Brute differs from the two Grulks in
  // having a PhysicsBody of its own, which decides between a push and a death.
  const std::string objects = level_json(
      barrel_json("Barrel", {0, 0}) + ", " + floater_json("hero", {2, 0}) + ", " + floater_json("Crate", {-2, 0}) + ", " +
      floater_json("Brute", {0, 2}, "Alien", R"(, {"type": "Alien"})") + R"(, {"template": "Grulk", "name": "Grulk", "position": [0, -2]},
         {"template": "Grulk", "name": "Dying", "position": [-1.5, -3]})");
  PlayFixture play({{"Level", objects}}, kShipped);
  play.load("Level");
  auto& gm = *GameManager::m_instance.get();
  auto& barrel = play.get<ExplosionForce>("Barrel");
  play.get<Alien>("Dying").Dead();  // already dying when the blast reaches it: not counted again
  // The point passed in is about 141 units away, yet bodies 2 units from the barrel must still be
  // thrown. The blast is therefore centred on the barrel and not on the argument.
  barrel.doExplosion({100, 100});
  EXPECT_EQ(play.plays("blast"), 1) << "the sound comes with the setting off";
  ASSERT_NE(play.find("Barrel"), nullptr) << "the blast waits for the next physics step";
  play.frames(2);

  EXPECT_EQ(play.find("Barrel"), nullptr);
  EXPECT_EQ(play.count_named("BarrelBlast"), 1);
  EXPECT_TRUE(same_position(play.get<PhysicsBody>("hero").velocity(), {0, 0})) << "the hero is never pushed";
  EXPECT_LT(play.get<PhysicsBody>("Crate").velocity().x, -1e-3f) << "thrown away from the centre";
  EXPECT_GT(play.get<PhysicsBody>("Brute").velocity().y, 1e-3f) << "an enemy with its own body is pushed";
  EXPECT_FALSE(play.get<Alien>("Brute").Alreaddead()) << "... and not killed";
  ASSERT_NE(play.find("Grulk"), nullptr);
  EXPECT_TRUE(play.get<Alien>("Grulk").Alreaddead());
  EXPECT_EQ(gm.HitedEnemies, 1) << "the living Grulk only";
  EXPECT_EQ(play.plays("die"), 0) << "the blast is the only sound";
  EXPECT_EQ(play.plays("blast"), 1);
}

// A new fixture is built for each tag, so a barrel used up in one case can't affect the next, and
// the sound count starts from zero.
TEST(ExplosionForce, OnlyArrowsAndBoxesSetItOffAndOnlyArrowsRaiseTheTutorialEvent) {
  struct Case {
    const char* tag;
    int blasts;
    int events;
  };
  for (const Case c : {Case{"ARROWS", 1, 1}, Case{"box", 1, 0}, Case{"Alien", 0, 0}, Case{"Untagged", 0, 0}}) {
    SCOPED_TRACE(c.tag);
    PlayFixture play({{"Level", level_json(barrel_json("Barrel", {0, 0}) + ", " + floater_json("Striker", {-2, 0}, c.tag))}}, kShipped);
    play.load("Level");
    int events = 0;
    play.get<ExplosionForce>("Barrel").TutorialTargetEvent.add_listener([&events] { ++events; });
    play.get<PhysicsBody>("Striker").set_velocity({10, 0});
    // The striker has 2 units to cover at 10 units a second, 0.2 s or 10 frames of 0.02 s. Twenty
    // frames leave time for the contact and for the blast in a later physics step.
    play.frames(20);
    EXPECT_EQ(play.plays("blast"), c.blasts);
    // A barrel that was not set off must still be in the scene, so the two harmless tags check for
    // its presence as well as for silence.
    EXPECT_EQ(play.find("Barrel") == nullptr, c.blasts > 0);
    EXPECT_EQ(events, c.events);
  }
}

TEST(ExplosionForce, ChainSetsOffBarrelsInReachAFifthOfASecondLaterAndTheLevelIsJudgedOnce) {
  // Second is 3 units from First and is caught by its blast. Far is 12 from First and 9 from
  // Second, so neither blast may reach it.
  PlayFixture play({{"Level", level_json(barrel_json("First", {0, 0}) + ", " + barrel_json("Second", {3, 0}) + ", " +
                                         barrel_json("Far", {12, 0}))}},
                   kShipped);
  play.load("Level");
  play.last_arrow_in_flight();
  auto& shake = play.get<game::ShakeBehavior>("Map");
  play.get<ExplosionForce>("First").doExplosion({0, 0});
  play.frames(1);
  ASSERT_EQ(play.find("First"), nullptr);
  EXPECT_GT(shake.shake_duration(), 0.0f) << "the first blast shakes the map";
  EXPECT_EQ(play.plays("blast"), 1);

  // Stopping just short of 0.2 s separates the two blasts: the first shake has run out by now, so
  // a positive duration after the next three frames can only come from the second barrel.
  play.frames(9);  // 0.18 s after the first blast
  EXPECT_EQ(play.plays("blast"), 1);
  EXPECT_LE(shake.shake_duration(), 0.0f) << "the first shake is over";
  ASSERT_NE(play.find("Second"), nullptr);
  play.frames(3);
  EXPECT_EQ(play.plays("blast"), 2) << "the second barrel sounds on its own";
  EXPECT_EQ(play.find("Second"), nullptr);
  EXPECT_GT(shake.shake_duration(), 0.0f) << "and shakes the map again";
  EXPECT_NE(play.find("Far"), nullptr) << "out of reach of both";

  // About 0.24 s have passed since the first blast, so this reaches 1.14 s. A verdict timed from
  // the first blast would already be logged at 1 s, while one timed from the second is due at
  // about 1.2 s, inside the next 0.2 s.
  play.seconds(0.9);
  EXPECT_EQ(play.lines("_no_losstime ="), 0) << "1 s after the last blast, not the first";
  play.seconds(0.2);
  EXPECT_EQ(play.lines("_no_losstime ="), 1);
  // Time enough for a second pending verdict to show itself, if each barrel had left its own.
  play.seconds(2);
  EXPECT_EQ(play.lines("_no_losstime ="), 1) << "one verdict for the whole chain";
  EXPECT_EQ(play.plays("blast"), 2);
}

TEST(ExplosionForce, ABarrelGoesOffOnceHoweverOftenItIsSetOff) {
  PlayFixture play({{"Level", level_json(barrel_json("Barrel", {0, 0}) + ", " + floater_json("Crate", {2, 0}))}}, kShipped);
  play.load("Level");
  auto& barrel = play.get<ExplosionForce>("Barrel");
  barrel.doExplosion({0, 0});
  barrel.doExplosion({0, 0});
  // Also tries the delayed way in, with no delay, while the barrel is already set off. All three
  // calls come before any frame runs, so the barrel still exists for each of them.
  barrel.waitandDoExplosion(0.0f);
  play.frames(3);
  EXPECT_EQ(play.plays("blast"), 1);
  EXPECT_EQ(play.count_named("BarrelBlast"), 1);
}

}  // namespace
}  // namespace qv::test
