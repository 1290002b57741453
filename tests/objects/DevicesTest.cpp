// Buttons and their doors, branches, timed effects and the map shake, on small scenes with real
// physics: arrows launch themselves (Arrowmultiplier) at what they test, and the shipped button
// takes crates and arrows as the levels throw them at it.
#include <gtest/gtest.h>

#include <cmath>

#include "level/GameManager.h"
#include "objects/ButtonDoor.h"
#include "objects/ShakeBehavior.h"
#include "objects/branchanimation.h"
#include "platform/audio/Speaker.h"
#include "platform/physics/BoxShape.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/SpriteVisual.h"
#include "platform/core/MethodCall.h"
#include "projectiles/Ricochet.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

// An arrow that flies off along its own right direction as soon as it is copied.
const char* kSelfArrow = R"({"objects": [{"name": "Shot", "tag": "ARROWS", "components": [
    {"type": "PhysicsBody", "fields": {"gravity_scale": 0, "bullet": true, "fixed_rotation": true}},
    {"type": "CircleShape", "fields": {"radius": 0.12, "restitution": 1, "friction": 0}},
    {"type": "Ricochet", "fields": {"speed": 20, "Maxcount": 3}},
    {"type": "Arrowmultiplier"}]}]})";

// A button at x = 3 facing arrows shot from the origin, with its door closed at (6, 0). The two
// markers are separate arguments, the open position first, so a test can tell which of them the
// door really stops at.
std::string button_scene(Vec2 current_marker, Vec2 end_marker) {
  return R"([
    {"name": "Button", "tag": "button", "position": [3, 0], "components": [
      {"type": "BoxShape", "fields": {"size": [0.4, 0.6]}},
      {"type": "SpriteVisual", "fields": {"sprite": "art/button.svg"}},
      {"type": "Speaker"},
      {"type": "ButtonDoor", "fields": {"ImgSource": ".", "audio": ".", "sound": "door_button",
        "Img": ["art/button.svg", "art/button_pressed.svg"], "door": "Door", "Light": "Light",
        "doorEndPosition": "EndMark", "doorcurrentPosition": "OpenMark", "moveSpeed": 2}}]},
    {"name": "Light", "position": [3, 0.6], "components": [{"type": "SpriteVisual", "fields": {"sprite": "art/light_on.svg"}}]},
    {"name": "Door", "position": [6, 0], "components": [{"type": "BoxShape", "fields": {"size": [0.4, 3]}}]},
    {"name": "OpenMark", "position": )" + vec_json(current_marker) + R"(},
    {"name": "EndMark", "position": )" + vec_json(end_marker) + R"(}
  ])";
}

// Only the end marker varies between the cases; the open marker is the same in both, and so is the
// place where the door must come to rest.
struct ButtonCase {
  const char* name;
  Vec2 end_marker;
};

// Separates what happens at every strike, the event and the end of the arrow, from what happens
// only at the first: the click, the pressed picture and the door's start.
TEST(ButtonDoor, EachStrikeRaisesItsEventTheFirstClicksAndTheDoorRestsAtItsMarker) {
  const Vec2 open{6.0f, 3.0f};
  for (const ButtonCase& c : {ButtonCase{"markers together", open}, ButtonCase{"end marker elsewhere", {6.0f, 9.0f}}}) {
    PlayFixture f({{"Room", button_scene(open, c.end_marker)}}, {});
    // The arrow's template is written into the fixture before anything is copied from it. The
    // scene uses no shipped templates, hence the empty list.
    f.write("templates/Shot.json", kSelfArrow);
    f.load("Room");
    int raised = 0;
    f.get<game::ButtonDoor>("Button").TutorialTargetEvent.add_listener([&] { ++raised; });
    SceneObject* door = f.find("Door");
    // Nothing has struck yet, so these frames would reveal a door that starts moving by itself.
    f.frames(10);
    EXPECT_TRUE(same_position(door->position(), {6.0f, 0.0f})) << c.name << ": a closed door stays";

    for (int strike = 1; strike <= 2; ++strike) {
      f.rt().instantiate(TemplateRef{"Shot"}, {0.0f, 0.0f}, 0.0f);
      // At 20 units a second the arrow, 0.12 in radius, meets the button's face at x = 2.8 after
      // 2.68 units, or about 0.13 s. The rest of the time lets its removal take effect.
      f.seconds(0.3);
      EXPECT_EQ(f.count_named("Shot"), 0) << c.name << ": the button ends the arrow";
      EXPECT_EQ(raised, strike) << c.name;
      EXPECT_EQ(f.plays("door_button", "Button"), 1) << c.name << ": a pressed button does not click again";
    }
    EXPECT_EQ(f.find("Light"), nullptr) << c.name;
    EXPECT_EQ(f.get<SpriteVisual>("Button").sprite.path, "art/button_pressed.svg") << c.name;
    // Taken as units a second, a moveSpeed of 2 covers the 3 units to the open marker in 1.5 s, so
    // there is ample time left. In the second case a door heading for the end marker at y = 9
    // would be well past y = 3 by now.
    f.seconds(3.0);
    EXPECT_TRUE(same_position(door->position(), open)) << c.name;
    f.seconds(1.0);
    EXPECT_TRUE(same_position(door->position(), open)) << c.name << ": and stays there";
  }
}

// Only the exact text "ON" lets the click sound, while the door opens whatever the switch says.
// The destroy component further down works the other way round and falls silent only on "OFF".
TEST(ButtonDoor, TheClickFollowsThePlayersSoundSwitch) {
  for (const char* sound : {"OFF", "", "ON"}) {
    PlayFixture f({{"Room", button_scene({6.0f, 3.0f}, {6.0f, 3.0f})}}, {});
    f.write("templates/Shot.json", kSelfArrow);
    f.prefs().set_text("SOUND", sound);
    f.load("Room");
    f.rt().instantiate(TemplateRef{"Shot"}, {0.0f, 0.0f}, 0.0f);
    f.seconds(0.3);
    EXPECT_TRUE(f.get<game::ButtonDoor>("Button").doorOpen()) << sound;
    EXPECT_EQ(f.plays("door_button", "Button"), std::string(sound) == "ON" ? 1 : 0) << "SOUND = \"" << sound << "\"";
  }
}

// This button has one picture, no door, no markers, no light and no speaker. A press must still
// raise its event and count as opened, and each complaint must appear once although there are two
// presses and several frames.
TEST(ButtonDoor, MissingPiecesAreReportedAndPressingStillWorks) {
  PlayFixture f({{"Room", R"([{"name": "Button", "tag": "button", "components": [
      {"type": "ButtonDoor", "fields": {"Img": ["art/button.svg"], "moveSpeed": 2}}]}])"}}, {});
  f.load("Room");
  auto& b = f.get<game::ButtonDoor>("Button");
  int raised = 0;
  b.TutorialTargetEvent.add_listener([&] { ++raised; });
  // Called directly, since this button has no shape that an arrow could strike.
  b.ClickButton();
  b.ClickButton();
  f.frames(3);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(b.doorOpen());
  EXPECT_EQ(f.lines("ButtonDoor on Button: Img has no pressed picture"), 1) << "once, not at every press";
  EXPECT_EQ(f.lines("ButtonDoor on Button: door, doorEndPosition or doorcurrentPosition is not set"), 1);
}

// The shipped button on a bouncy floor (the frame's own kind, restitution 1) with a shipped door,
// for what lands on it or strikes it. The plate's top is at y = -4.1; a second copy, WallButton,
// faces left from a wall whose inner face is at x = 3, low enough for a crate on the floor.
std::string plate_scene(const std::string& extra) {
  // Writes one shipped button wired to Door1. The paths begin with a slash because they lead to
  // another object's children, not to the button's own. Both markers are the same object, so the
  // door has a single place to go.
  auto button = [](const char* name, Vec2 at, int rotation) {
    std::string b = R"({"template": "Button", "name": ")";
    b += name;
    b += R"(", "position": )" + vec_json(at) + R"(, "rotation": )" + std::to_string(rotation);
    b += R"(, "overrides": [{"path": ".", "component": "ButtonDoor", "fields": {
           "door": "/Door1/Door", "doorcurrentPosition": "/Door1/OpenMark", "doorEndPosition": "/Door1/OpenMark"}}]})";
    return b;
  };
  std::string scene = "[";
  scene += level_controller_json(1) + R"(, {"include": "SoundPlayer"}, )";
  // The floor's top is at y = -4.5 and the wall's inner face at x = 3. Plates 0.4 high, centred at
  // -4.3 and at x = 2.8, therefore stand flush against them, with their faces at y = -4.1 and x =
  // 2.6.
  scene += wall_json("Floor", {0, -5}, {30, 1}) + ", " + wall_json("Wall", {3.2f, -2}, {0.4f, 6}) + ", ";
  scene += button("Button", {0, -4.3f}, 0) + ", " + button("WallButton", {2.8f, -4.05f}, 90) + ", ";
  scene += R"({"template": "Door", "name": "Door1", "position": [-5, -3]}, )" + extra + "]";
  return scene;
}

// What plate_scene and the objects added to it are made from: both crates and arrows are the
// shipped ones, so their own bounce and friction take part in the outcome.
const std::vector<std::string> kPlateShipped = {"Button", "Door", "Box", "Arrow", "ArrowSpark"};

TEST(ButtonDoor, ACrateThatLandsOnTheButtonStaysOnItAndOpensTheDoor) {
  // However it arrives, the crate leaves the plate no faster than it would leave the floor or a
  // shelf (its own slight bounce), so it neither hops off nor is thrown back across the level,
  // and it comes to rest on the pressed plate, not over it.
  struct Case {
    // The button named in a row is the one that must end up pressed. The scene holds two of them,
    // and both are wired to the same door.
    const char* name;
    const char* button;
    Vec2 start, velocity;
    Vec2 away;  // the plate's face direction
    float density;
    Vec2 rest;  // where the crate settles, or NaN x where it does not stay put (it skates on)
  };
  // On the pressed plate, which has gone down with its picture.
  const float kRestY = -4.1f - 0.15f + 0.45f;
  // Marks the row with no resting place. NaN compares unequal even to itself, so it has to be
  // tested with isnan.
  const float nan = std::nanf("");
  // kRestY comes to -3.8: the plate's top at -4.1, 0.15 lower once pressed, plus half the crate's
  // height, 0.45. Start heights are counted from there, so the first row drops from -2.8. The last
  // row starts at -4.05, the height of a crate already standing on the floor, so it only slides.
  const Case cases[] = {
      {"dropped from a unit above the plate", "Button", {0, kRestY + 1}, {0, 0}, {0, 1}, 1, {0, kRestY}},
      {"dropped from three units", "Button", {0, kRestY + 3}, {0, 0}, {0, 1}, 1, {0, kRestY}},
      {"a heavy crate thrown down on it", "Button", {0, kRestY + 2}, {0, -6}, {0, 1}, 4, {0, kRestY}},
      {"landing while it drifts sideways", "Button", {-0.45f, kRestY + 1}, {1, 0}, {0, 1}, 1, {0, kRestY}},
      {"skating along greased ground into a wall button", "WallButton", {1, -4.05f}, {6, 0}, {-1, 0}, 1, {nan, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture f({{"Room", plate_scene(R"({"template": "Box", "name": "Crate", "position": )" + vec_json(c.start) +
                                        R"(, "overrides": [{"path": ".", "component": "BoxShape", "fields": {"density": )" +
                                        std::to_string(c.density) + R"(}}, {"path": ".", "component": "PhysicsBody", "fields": {"velocity": )" +
                                        vec_json(c.velocity) + "}}]}")}},
                  kPlateShipped);
    f.load("Room");
    auto& crate = f.get<PhysicsBody>("Crate");
    float impact = 0, rebound = 0;
    // Looks at every frame, because the fastest approach and the fastest rebound each last only a
    // moment and would be missed by a reading at the end.
    for (int i = 0; i < 150; ++i) {
      f.frames(1);
      const Vec2 v = crate.velocity();
      // Projects the speed onto the plate's face direction, so one measure serves both buttons.
      // For the wall, a velocity of (6, 0) with away (-1, 0) gives -6: that is an impact of 6, and
      // it permits a rebound of less than 0.6.
      const float along = v.x * c.away.x + v.y * c.away.y;
      impact = std::max(impact, -along);
      rebound = std::max(rebound, along);
    }
    // Keeps the next check meaningful: the allowed rebound is a share of the impact, and a crate
    // that barely touched the plate would prove nothing.
    ASSERT_GT(impact, 3.0f) << "it struck the plate hard";
    EXPECT_LT(rebound, 0.1f * impact) << "no bounce beyond an ordinary landing";
    EXPECT_TRUE(f.get<game::ButtonDoor>(c.button).doorOpen()) << "the crate pressed it";
    EXPECT_GT(f.find("Door1/Door")->position().y, -2.9f) << "the door is on its way up";
    if (!std::isnan(c.rest.x)) {
      const Vec2 at = f.find("Crate")->position();
      EXPECT_NEAR(at.x, c.rest.x, 0.1f) << "it sits on the plate";
      EXPECT_NEAR(at.y, c.rest.y, 0.02f);
    }
  }
}

// Checks the plate's shape rather than its picture. Every row presses twice, so a plate that sank
// at each press would end up too low.
TEST(ButtonDoor, TheFirstPressSinksThePlateByPressDepthOrSaysWhyItCannot) {
  struct Case {
    const char* depth;
    float height, offset_y;  // the plate after two presses
    // The text holds the depth as std::to_string writes it, with six decimals.
    const char* line;        // logged once, or null
  };
  // The plate is 0.4 high. A depth of 0.15 leaves 0.25, and moving the centre down by half the
  // depth, 0.075, keeps the lower edge where it was: -0.075 - 0.125 = -0.2. The limit is 0.4 -
  // 0.01 = 0.39, so 0.395 is refused and the shape stays whole. A depth of 0 changes nothing and
  // is not reported.
  const Case cases[] = {
      {"0.15", 0.25f, -0.075f, nullptr},
      {"0", 0.4f, 0, nullptr},
      {"0.395", 0.4f, 0, "ButtonDoor on Button: pressDepth 0.395000 is not between 0 and the plate's height less 0.01"},
      {"-0.1", 0.4f, 0, "ButtonDoor on Button: pressDepth -0.100000 is not between 0 and the plate's height less 0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pressDepth ") + c.depth);
    // The button is turned by 90 degrees on purpose: sinking must happen along its own y axis, so
    // the offset appears in y and stays 0 in x whichever way the button faces.
    PlayFixture f({{"Room", R"([{"name": "Button", "tag": "button", "rotation": 90, "components": [
        {"type": "BoxShape", "fields": {"size": [0.6, 0.4]}},
        {"type": "ButtonDoor", "fields": {"Img": ["art/button.svg", "art/button_pressed.svg"], "pressDepth": )" +
                                std::string(c.depth) + "}}]}]"}},
                  {});
    f.load("Room");
    auto& button = f.get<game::ButtonDoor>("Button");
    button.ClickButton();
    button.ClickButton();
    f.frames(2);
    const BoxShape& plate = f.get<BoxShape>("Button");
    EXPECT_FLOAT_EQ(plate.size().width, 0.6f);
    EXPECT_NEAR(plate.size().height, c.height, 1e-5f) << "sunk once, not at every press";
    EXPECT_NEAR(plate.offset().x, 0, 1e-5f);
    EXPECT_NEAR(plate.offset().y, c.offset_y, 1e-5f) << "the base stays where it stands";
    // A row without a message has nothing to look up, so 0 is compared with 0 and the null pointer
    // is not passed on.
    EXPECT_EQ(c.line ? f.lines(c.line) : 0, c.line ? 1 : 0);
  }
  // A depth with no shape to shrink is reported and the press goes through. The message is
  // expected once after a single press.
  PlayFixture bare({{"Room", R"([{"name": "Button", "tag": "button", "components": [
      {"type": "ButtonDoor", "fields": {"Img": ["art/button.svg", "art/button_pressed.svg"], "pressDepth": 0.1}}]}])"}}, {});
  bare.load("Room");
  bare.get<game::ButtonDoor>("Button").ClickButton();
  EXPECT_EQ(bare.lines("ButtonDoor on Button: pressDepth is set but the button has no BoxShape; nothing sinks"), 1);
}

TEST(ButtonDoor, ArrowsStillRicochetFromTheButtonAtFullSpeed) {
  // A flying arrow presses the button and ends there with a spark at the plate; one that the level
  // no longer listens to (after the verdict, or an endless arrow) bounces off the plate as off any
  // wall, mirrored and at full speed: the arrow brings its own bounce.
  struct Case {
    const char* name;
    // Appended straight after another field in the JSON, hence the leading comma. An empty text
    // also tells the loop that the arrow has to be launched by hand.
    const char* ricochet_fields;
    bool game_over;
    bool presses;
  };
  // A unit vector at 45 degrees downwards, so a mirrored flight keeps its x speed and only turns
  // its y speed round.
  const Vec2 down{0.7071068f, -0.7071068f};
  const Case cases[] = {
      {"a flying arrow", "", false, true},
      {"an arrow after the verdict", "", true, false},
      {"an endless arrow", R"(, "infinityLife": true, "directionForInfinityLife": [0.7071068, -0.7071068])", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spark is replaced by a bare object called Mark, which can be counted and located by name
    // without depending on the shipped spark.
    PlayFixture f({{"Room", plate_scene(R"({"template": "Arrow", "name": "Arrow", "position": [-3, -1.1], "overrides": [
                                          {"path": ".", "component": "Ricochet", "fields": {"Ricoche": "Mark")" +
                                        std::string(c.ricochet_fields) + "}}]}")}},
                  kPlateShipped);
    f.write("templates/Mark.json", R"({"objects": [{"name": "Mark"}]})");
    f.load("Room");
    // Set only after the load, because the manager reached through m_instance belongs to the
    // loaded level.
    if (c.game_over) game::GameManager::m_instance.get()->GameEnd = true;
    // The endless arrow takes its direction from its fields and sets off by itself; the other two
    // wait for lance.
    if (!*c.ricochet_fields) f.get<game::Ricochet>("Arrow").lance(down);
    // From (-3, -1.1) the diagonal reaches the plate's top near x = 0 after about 4.24 units, or
    // 0.14 s at a speed of 30. In the remaining 0.06 s a rebounding arrow climbs more than a unit,
    // which is why it must be above -3.5 below.
    f.seconds(0.2);
    EXPECT_EQ(f.get<game::ButtonDoor>("Button").doorOpen(), c.presses);
    if (c.presses) {
      EXPECT_EQ(f.find("Arrow"), nullptr) << "the button ends the flight";
      ASSERT_EQ(f.count_named("Mark"), 1);
      EXPECT_NEAR(f.find("Mark")->position().y, -4.1f, 0.15f) << "the spark is on the plate";
      // A pressed button has removed the arrow, so there is no velocity left to read.
      continue;
    }
    ASSERT_NE(f.find("Arrow"), nullptr);
    const Vec2 v = f.get<PhysicsBody>("Arrow").velocity();
    EXPECT_NEAR(v.x, 30 * down.x, 0.3f);
    EXPECT_NEAR(v.y, -30 * down.y, 0.3f) << "rebounded upwards, losing no speed";
    EXPECT_GT(f.find("Arrow")->position().y, -3.5f);
  }
}

// The same mover is sent through the branch under two tags, so the tag alone decides whether the
// branch bends. The leaves must burst in both runs.
TEST(branchanimation, OnlyArrowsBendTheBranchAndEverythingShakesItsLeaves) {
  for (const std::string tag : {"ARROWS", "box"}) {
    PlayFixture f({{"Tree", R"([
      {"name": "Branch", "position": [3, 0], "components": [
        {"type": "BoxShape", "fields": {"size": [1, 1], "trigger": true}},
        {"type": "MotionPlayer", "fields": {"motion": {"initial": "idle", "states": {
           "idle": {"loop": true, "length": 1, "tracks": []}, "triggerendbranch": {"length": 0.5, "tracks": []}}}}},
        {"type": "branchanimation", "fields": {"anim": ".", "effects": ["./Leaves", "./Dust"]}}],
       "children": [{"name": "Leaves", "components": [{"type": "BurstEmitter", "fields": {"count": 4}}]},
                    {"name": "Dust", "components": [{"type": "BurstEmitter", "fields": {"count": 3}}]}]}])"}},
                  {});
    f.write("templates/Mover.json", R"({"objects": [{"name": "Mover", "components": [
        {"type": "PhysicsBody", "fields": {"gravity_scale": 0, "velocity": [10, 0]}},
        {"type": "CircleShape", "fields": {"radius": 0.2}}]}]})");
    f.load("Tree");
    // The tag is set right after the copy, before any frame, so it is in place when the trigger is
    // reached.
    f.rt().instantiate(TemplateRef{"Mover"}, {0.0f, 0.0f}, 0.0f)->set_tag(tag);
    // The mover's edge enters the trigger at x = 2.5 after 2.3 units, or 0.23 s at a speed of 10.
    // Stopping at 0.3 s catches the bending state well before its length of 0.5 s has passed.
    f.seconds(0.3);
    const bool arrow = tag == "ARROWS";
    EXPECT_EQ(f.get<MotionPlayer>("Branch").state(), arrow ? "triggerendbranch" : "idle") << tag;
    EXPECT_EQ(f.lines("Triggered"), arrow ? 1 : 0) << tag;
    // Exactly 4 and 3 particles mean that each emitter in the list fired its own count once and
    // that none has expired yet.
    EXPECT_EQ(f.find("Branch/Leaves")->get_component<BurstEmitter>()->particles().size(), 4u) << tag;
    EXPECT_EQ(f.find("Branch/Dust")->get_component<BurstEmitter>()->particles().size(), 3u) << tag;
  }
}

// The comparison is exact: "off" in small letters and a switch that was never written both leave
// the sound on.
TEST(destroy, SilencesOnlyOnOffAndRemovesAfterTemps) {
  struct Case {
    const char* sound;  // null: never written
    bool silenced;
  };
  for (const Case& c : {Case{"OFF", true}, Case{"ON", false}, Case{nullptr, false}, Case{"off", false}}) {
    const std::string where = c.sound ? c.sound : "(never written)";
    PlayFixture f({{"Fx", R"([{"name": "Empty"}])"}}, {});
    f.write("templates/Puff.json", R"({"objects": [{"name": "Puff", "components": [
        {"type": "Speaker", "fields": {"clip": "blast", "loop": true, "play_on_start": true}},
        {"type": "destroy", "fields": {"temps": 0.4}}]}]})");
    if (c.sound)
      f.prefs().set_text("SOUND", c.sound);
    else
      f.prefs().reset();
    f.load("Fx");
    SceneObject* puff = f.rt().instantiate(TemplateRef{"Puff"}, {0.0f, 0.0f}, 0.0f);
    ASSERT_NE(puff, nullptr);
    // Checked without running a frame, so the silencing has to take place while the copy is being
    // made; otherwise the looping clip would be heard for a moment.
    EXPECT_EQ(puff->get_component<Speaker>()->is_playing(), !c.silenced) << where;
    // Brackets the removal time: 0.36 s is still short of temps at 0.4, and 0.08 s more makes
    // 0.44, just past it.
    f.seconds(0.36);
    EXPECT_EQ(f.count_named("Puff"), 1) << where;
    f.seconds(0.08);
    EXPECT_EQ(f.count_named("Puff"), 0) << where << ": removed after temps";
  }
}

// Loads a level whose Map stands at (1, 2) and not at the origin, so a shake that ended by putting
// the map at zero would be noticed. The camera is a child of the map.
class ShakeTest : public ::testing::Test {
 protected:
  ShakeTest() : f({{"Level", R"([{"name": "Map", "position": [1, 2], "components": [{"type": "ShakeBehavior"}],
                                  "children": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]}])"}},
                  {}) {
    f.load("Level");
  }
  game::ShakeBehavior& shake() { return f.get<game::ShakeBehavior>("Map"); }
  // Compares exactly, without a tolerance: even a tiny offset counts as displaced, and after a
  // shake the map must return to precisely where it stood.
  bool at_rest() { return f.find("Map")->local_position() == Vec2{1.0f, 2.0f}; }
  // Runs frames of 0.01 s and tells whether each left the map displaced.
  std::vector<bool> displaced(int frames) {
    // Entry i describes the map after frame i has run, which is (i + 1) * 0.01 s after the call.
    std::vector<bool> out;
    for (int i = 0; i < frames; ++i) {
      f.rt().run_frame(0.01);
      out.push_back(!at_rest());
    }
    return out;
  }
  PlayFixture f;
};

TEST_F(ShakeTest, AShakeLastsAnEighthOfASecondAndStaysWithinItsMagnitude) {
  EXPECT_EQ(shake().shaken(), f.find("Map")) << "the object named Map, when none is set";
  // Explosions reach it by its content name.
  ASSERT_TRUE(call_method(*f.find("Map"), "ShakeBehavior", "TriggerShake"));
  const auto moved = displaced(16);
  // The duration starts at 0.25 and the shake is over after about 0.125 s, so it runs down at
  // twice the pace of time, 0.02 a frame. After 12 frames 0.01 is left, which still displaces the
  // map in frame 12; frame 13 finds nothing left and puts it back.
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(moved[static_cast<size_t>(i)]) << "frame " << i;
  for (int i = 13; i < 16; ++i) EXPECT_FALSE(moved[static_cast<size_t>(i)]) << "frame " << i;
  EXPECT_EQ(shake().shake_duration(), 0.0f);
}

// Ten frames use up 0.2 of the 0.25. The second trigger must bring the duration back to 0.25 and
// not to 0.3, so the map comes to rest in the same frame as after a single trigger.
TEST_F(ShakeTest, ASecondTriggerRestartsTheShakeInsteadOfAddingUp) {
  shake().TriggerShake();
  displaced(10);
  shake().TriggerShake();
  EXPECT_FLOAT_EQ(shake().shake_duration(), 0.25f);
  const auto moved = displaced(16);
  EXPECT_TRUE(moved[12]) << "still shaking 0.125 s after the second trigger";
  EXPECT_FALSE(moved[13]);
  EXPECT_FALSE(moved[15]);
}

// With no target set and no object of that name to fall back on, a trigger must neither fail nor
// move the component's own object. The frames afterwards let the shake run without a target, and
// the complaint must still appear only once.
TEST(ShakeBehavior, WithoutAMapNothingShakesAndItSaysSo) {
  PlayFixture f({{"Level", R"([{"name": "Elsewhere", "components": [{"type": "ShakeBehavior"}]}])"}}, {});
  f.load("Level");
  f.get<game::ShakeBehavior>("Elsewhere").TriggerShake();
  f.frames(3);
  EXPECT_TRUE(same_position(f.find("Elsewhere")->position(), {0.0f, 0.0f}));
  EXPECT_EQ(f.lines("ShakeBehavior on Elsewhere: Tranform_ is not set and no object is named \"Map\""), 1);
}

}  // namespace
}  // namespace qv::test
