// The arrow in small rooms with real physics: how its flight ends, what it kills and counts,
// when the enemies laugh, and what it does to boxes, portals and the level's end.

#include <gtest/gtest.h>

#include <cmath>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "platform/physics/PhysicsBody.h"
#include "projectiles/Ricochet.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::Alien;
using game::GameManager;
using game::Ricochet;

const std::vector<std::string> kShipped = {"Arrow", "ArrowSpark", "Grulk", "GrulkBlood", "GrulkSplash", "GrulkSplashEffect"};

// Walls at x = ±wall_x (inner faces 0.2 nearer) and the sound player; `extra` objects join them.
std::string room(const std::string& extra, int max_enemy = 3, float wall_x = 5) {
  std::string objects = "[" + level_controller_json(max_enemy) + R"(, {"include": "SoundPlayer"}, )" +
                        wall_json("WallRight", {wall_x, 0}, {0.4f, 10}) + ", " + wall_json("WallLeft", {-wall_x, 0}, {0.4f, 10});
  if (!extra.empty()) objects += ", " + extra;
  return objects + "]";
}

// The shipped arrow at `at`, with its hit effect swapped for a plain mark the test can count.
std::string arrow_json(Vec2 at, int max_count, const std::string& more_fields = "") {
  return R"({"template": "Arrow", "name": "Arrow", "position": )" + vec_json(at) +
         R"(, "overrides": [{"component": "Ricochet", "fields": {"Maxcount": )" + std::to_string(max_count) +
         R"(, "Ricoche": "Mark")" + (more_fields.empty() ? "" : ", " + more_fields) + "}}]}";
}

std::string grulk_json(const std::string& name, Vec2 at) {
  return R"({"template": "Grulk", "name": ")" + name + R"(", "position": )" + vec_json(at) + "}";
}

struct Level {
  PlayFixture play;
  explicit Level(const std::string& objects, std::vector<std::string> extra_templates = {})
      : play({{"Room", objects}}, with(std::move(extra_templates))) {
    // The hit effect: a plain mark that stays, so the test can count where the arrow struck.
    play.write("templates/Mark.json", R"({"objects": [{"name": "Mark"}]})");
  }
  static std::vector<std::string> with(std::vector<std::string> extra) {
    std::vector<std::string> all = kShipped;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }
  // Loads the room with the "Mark" hit effect and launches the arrow to the right.
  void start(Vec2 direction = {1, 0}) {
    play.load("Room");
    play.get<Ricochet>("Arrow").lance(direction);
  }
  GameManager& gm() { return *GameManager::m_instance.get(); }
  int verifies() const { return play.lines("_no_losstime ="); }
  int laughs() const { return play.plays("laugh", "SoundPlayer/Effects"); }
};

TEST(Ricochet, MaxcountCountsTheEndingContact) {
  struct Case {
    int max_count;
    int walls_hit;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    SCOPED_TRACE("Maxcount " + std::to_string(c.max_count));
    Level level(room(arrow_json({0, 0}, c.max_count)));
    level.start();
    level.play.last_arrow_in_flight();
    level.play.seconds(2.0);
    EXPECT_EQ(level.play.find("Arrow"), nullptr) << "the flight ended";
    EXPECT_EQ(level.play.count_named("Mark"), c.walls_hit) << "one hit effect per wall";
    EXPECT_EQ(level.verifies(), 1);
    EXPECT_EQ(level.laughs(), 1) << "nothing was killed";
  }
}

TEST(Ricochet, BounceIsHeardOnlyWhenTheArrowIsSilentAndSoundIsOn) {
  // Inner faces at ±1.62: the arrow strikes a wall at 0.05 s and then every 0.1 s. The launch
  // sound (0.28 s) covers the first three strikes; the fourth (0.35 s) is heard, and its bounce
  // sound (0.16 s) still plays at the fifth, which stays silent.
  struct Case {
    const char* sound;
    int launches, bounces;
  };
  for (const Case c : {Case{"ON", 1, 1}, Case{"OFF", 0, 0}}) {
    SCOPED_TRACE(c.sound);
    Level level(room(arrow_json({0, 0}, 5), 3, 1.82f));
    level.play.prefs().set_text("SOUND", c.sound);
    level.start();
    level.play.seconds(1.0);
    ASSERT_EQ(level.play.count_named("Mark"), 5);
    EXPECT_EQ(level.play.plays("release", "Arrow"), c.launches);
    EXPECT_EQ(level.play.plays("bounce", "Arrow"), c.bounces);
  }
}

TEST(Ricochet, TimeOutEndsTheFlightAfterFiveSeconds) {
  // Walls far apart and many bounces allowed: only the time-out can end this flight.
  Level level(room(arrow_json({0, 0}, 1000)));
  level.start({0.6f, 0.8f});
  level.play.last_arrow_in_flight();
  level.play.seconds(4.9);
  ASSERT_NE(level.play.find("Arrow"), nullptr);
  EXPECT_EQ(level.verifies(), 0);
  const Vec2 v = level.play.find("Arrow")->get_component<PhysicsBody>()->velocity();
  EXPECT_NEAR(std::hypot(v.x, v.y), 30.0f, 0.3f) << "rebounds keep the speed";
  EXPECT_NEAR(level.play.find("Arrow")->rotation(), std::atan2(v.y, v.x) * 57.29578f, 0.5f) << "the arrow points along its flight";
  level.play.seconds(0.2);
  EXPECT_EQ(level.play.find("Arrow"), nullptr);
  EXPECT_EQ(level.verifies(), 1);
  EXPECT_EQ(level.laughs(), 1);
}

TEST(Ricochet, EnemyCrossedTwiceIsCountedOnce) {
  // The arrow crosses the Grulk, rebounds from the right wall and crosses it again while it is
  // still fading out.
  Level level(room(arrow_json({0, 0}, 2) + ", " + grulk_json("Grulk", {2, 0})));
  level.start();
  level.play.last_arrow_in_flight();
  int raised = 0;
  level.play.get<Alien>("Grulk").TutorialTargetEvent.add_listener([&raised] { ++raised; });
  level.play.seconds(0.3);
  EXPECT_EQ(level.gm().HitedEnemies, 1);
  EXPECT_EQ(raised, 2) << "the tutorial hears every crossing";
  EXPECT_EQ(level.play.plays("die", "SoundPlayer/Effects"), 2);
  EXPECT_EQ(level.play.count_named("GrulkBlood"), 1);
  EXPECT_EQ(level.play.count_named("GrulkSplashEffect"), 1);
  level.play.seconds(1.0);
  EXPECT_EQ(level.play.find("Grulk"), nullptr) << "faded out and removed";
  EXPECT_EQ(level.laughs(), 0);
}

TEST(Ricochet, ArrowThroughTwoGrulksKillsBothAndLeavesAutoShootOn) {
  Level level(room(arrow_json({-1, 0}, 1) + ", " + grulk_json("GrulkA", {1, 0}) + ", " + grulk_json("GrulkB", {3, 0})));
  level.start();
  level.play.last_arrow_in_flight();
  // An enemy's death switches auto-shoot off, but a kill by an arrow switches it back on.
  level.gm().bulletname = 1;
  level.play.seconds(1.0);
  EXPECT_EQ(level.gm().HitedEnemies, 2);
  EXPECT_EQ(level.play.plays("die"), 2);
  EXPECT_EQ(level.gm().bulletname, 1);
  EXPECT_EQ(level.play.find("GrulkA"), nullptr);
  EXPECT_EQ(level.play.find("GrulkB"), nullptr);
  EXPECT_EQ(level.verifies(), 1);
  EXPECT_EQ(level.laughs(), 0);
}

TEST(Ricochet, LaughOnlyWhenNothingWasKilledSinceLaunch) {
  struct Case {
    const char* name;
    std::string extra;
    int kills_before_launch;
    int laughs;
  };
  const std::string box = R"({"name": "Crate", "tag": "box", "position": [3, 0], "components": [
      {"type": "PhysicsBody", "fields": {"gravity_scale": 0}}, {"type": "BoxShape", "fields": {"size": [1, 1]}}]})";
  const Case cases[] = {
      {"nothing killed", "", 0, 1},
      {"only earlier arrows killed", "", 1, 1},
      {"this arrow killed", grulk_json("Grulk", {2, 0}), 0, 0},
      {"a box ends the flight, never laughed at", box, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Level level(room(arrow_json({0, 0}, 1) + (c.extra.empty() ? "" : ", " + c.extra)));
    level.start();
    level.play.last_arrow_in_flight();
    level.gm().HitedEnemies = c.kills_before_launch;
    level.play.seconds(1.0);
    EXPECT_EQ(level.play.find("Arrow"), nullptr);
    EXPECT_EQ(level.verifies(), 1);
    EXPECT_EQ(level.laughs(), c.laughs);
  }
}

TEST(Ricochet, BoxIsPushedAndEndsTheFlightWithTheStoneSound) {
  Level level(room(arrow_json({0, 0}, 3) + R"(, {"name": "Crate", "tag": "box", "position": [3, 0], "components": [
      {"type": "PhysicsBody", "fields": {"gravity_scale": 0}}, {"type": "BoxShape", "fields": {"size": [1, 1]}}]})"));
  level.start();
  level.play.last_arrow_in_flight();
  level.play.seconds(0.12);  // the arrow meets the crate at about 0.08 s; the crate has not reached the wall
  EXPECT_EQ(level.play.find("Arrow"), nullptr);
  EXPECT_GT(level.play.get<PhysicsBody>("Crate").velocity().x, 5.0f) << "pushed along the arrow";
  EXPECT_EQ(level.play.count_named("Mark"), 1);
  EXPECT_EQ(level.play.plays("stone", "SoundPlayer/Stone"), 1);
  EXPECT_EQ(level.verifies(), 1);
}

// Stands in for the door button of a later level object: it only counts its presses.
class PressCounter : public Component {
 public:
  int presses = 0;
  void ClickButton() { ++presses; }
  static void describe(TypeBuilder<PressCounter>& t) { t.method("ClickButton", &PressCounter::ClickButton); }
};

TEST(Ricochet, BoxesButtonsAndExplosivesEndTheFlightAtOnceWithoutTheLaugh) {
  struct Case {
    const char* tag;
    int marks;   // hit effects
    int stones;  // the stone sound
    int presses;
  };
  for (const Case c : {Case{"box", 1, 1, 0}, Case{"button", 1, 0, 1}, Case{"Explosive", 0, 0, 0}}) {
    SCOPED_TRACE(c.tag);
    Level level(room(arrow_json({0, 0}, 3) + R"(, {"name": "Thing", "tag": ")" + c.tag + R"(", "position": [3, 0], "components": [
        {"type": "BoxShape", "fields": {"size": [0.4, 2]}}, {"type": "ButtonDoor"}]})"));
    level.play.registry().add<PressCounter>("ButtonDoor");
    level.start();
    level.play.last_arrow_in_flight();
    level.play.seconds(0.2);
    EXPECT_EQ(level.play.find("Arrow"), nullptr);
    EXPECT_EQ(level.play.count_named("Mark"), c.marks);
    EXPECT_EQ(level.play.plays("stone", "SoundPlayer/Stone"), c.stones);
    EXPECT_EQ(level.play.get<PressCounter>("Thing").presses, c.presses);
    EXPECT_EQ(level.verifies(), 1);
    EXPECT_EQ(level.laughs(), 0);
  }
}

TEST(Ricochet, AfterTheLevelEndsContactsAreIgnoredButOverlapsStillKill) {
  Level level(room(arrow_json({0, 0}, 1) + ", " + grulk_json("Grulk", {2, 0})));
  level.start();
  level.play.last_arrow_in_flight();
  level.gm().GameEnd = true;
  level.play.seconds(1.0);
  ASSERT_NE(level.play.find("Arrow"), nullptr) << "the wall did not end it";
  EXPECT_EQ(level.play.get<Ricochet>("Arrow").count, 0);
  EXPECT_EQ(level.play.count_named("Mark"), 0);
  EXPECT_EQ(level.gm().HitedEnemies, 1);
  level.play.seconds(4.2);
  EXPECT_EQ(level.play.find("Arrow"), nullptr) << "it still times out";
  EXPECT_EQ(level.verifies(), 1);
}

TEST(Ricochet, EndlessArrowIgnoresContactsAndNeverEndsButKills) {
  Level level(room(arrow_json({0, 0}, 1, R"("infinityLife": true, "directionForInfinityLife": [1, 0])") + ", " +
                   grulk_json("Grulk", {2, 0})));
  level.play.load("Room");
  level.play.last_arrow_in_flight();
  level.play.seconds(6.0);
  ASSERT_NE(level.play.find("Arrow"), nullptr);
  EXPECT_EQ(level.play.get<Ricochet>("Arrow").count, 0);
  EXPECT_LT(std::fabs(level.play.find("Arrow")->position().x), 5.0f) << "still rebounding inside the room";
  EXPECT_EQ(level.play.count_named("Mark"), 0);
  EXPECT_EQ(level.verifies(), 0);
  EXPECT_EQ(level.gm().HitedEnemies, 1);
  EXPECT_EQ(level.play.plays("release"), 0) << "an endless arrow has no launch sound";
}

TEST(Ricochet, PortalHandsTheFlightToAFreshArrowAtTheExit) {
  const std::string portal = R"({"name": "Portal", "tag": "portal", "position": [3, 0], "components": [
      {"type": "BoxShape", "fields": {"size": [0.4, 2]}}, {"type": "portalexitdata", "fields": {"exitportal": "/Exit"}}]},
    {"name": "Exit", "position": [-3, 1], "rotation": 90},
    {"name": "Tarvik", "components": [{"type": "HeroTargetController", "fields": {"Prefabullet": ["Arrow"]}}]})";
  Level level(room(arrow_json({0, 0}, 3) + ", " + portal));
  level.start();
  level.play.last_arrow_in_flight();
  level.play.seconds(0.12);  // the arrow reaches the portal's face at 2.8 after about 0.09 s
  SceneObject* fresh = level.play.find("Arrow");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NEAR(fresh->position().x, -3.0f, 0.05f);
  EXPECT_GT(fresh->position().y, 1.0f);
  const Vec2 v = fresh->get_component<PhysicsBody>()->velocity();
  EXPECT_NEAR(v.x, 0.0f, 0.01f);
  EXPECT_NEAR(v.y, 30.0f, 0.01f) << "out along the exit's axis";
  EXPECT_EQ(level.play.count_named("Arrow"), 1) << "the old arrow is gone";
  EXPECT_EQ(level.play.count_named("Mark"), 0);
  EXPECT_EQ(level.verifies(), 0);
  EXPECT_EQ(level.play.plays("bounce"), 0);
}

TEST(Ricochet, PortalWithoutAWayOnEndsTheArrowAndSpawnsNothing) {
  struct Case {
    const char* name;
    const char* exit;    // the portal's exitportal
    const char* player;  // the hero named under "Player"
    const char* line;    // the log line that says why
  };
  const Case cases[] = {
      {"no hero of the stored name", R"("/Exit")", "Pemla", "Ricochet: no hero named \"Pemla\""},
      {"a portal without an exit point", "null", "Tarvik", "Ricochet: portal \"Portal\" has no exit point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string portal = std::string(R"({"name": "Portal", "tag": "portal", "position": [3, 0], "components": [
        {"type": "BoxShape", "fields": {"size": [0.4, 2]}}, {"type": "portalexitdata", "fields": {"exitportal": )") +
                               c.exit + R"(}}]},
      {"name": "Exit", "position": [-3, 1]},
      {"name": "Tarvik", "components": [{"type": "HeroTargetController", "fields": {"Prefabullet": ["Arrow"]}}]})";
    Level level(room(arrow_json({0, 0}, 3) + ", " + portal));
    level.play.prefs().set_text("Player", c.player);
    level.start();
    level.play.last_arrow_in_flight();
    level.play.seconds(0.5);
    EXPECT_EQ(level.play.count_named("Arrow"), 0);
    EXPECT_EQ(level.play.lines(c.line), 1);
    EXPECT_EQ(level.verifies(), 0);
  }
}

}  // namespace
}  // namespace qv::test
