// Buttons and their doors, branches, timed effects and the map shake, on small scenes with real
// physics: arrows launch themselves (Arrowmultiplier) at what they test.
#include <gtest/gtest.h>

#include "objects/ButtonDoor.h"
#include "objects/ShakeBehavior.h"
#include "objects/branchanimation.h"
#include "platform/audio/Speaker.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/SpriteVisual.h"
#include "platform/core/MethodCall.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

// An arrow that flies off along its own right direction as soon as it is copied.
const char* kSelfArrow = R"({"objects": [{"name": "Shot", "tag": "ARROWS", "components": [
    {"type": "PhysicsBody", "fields": {"gravity_scale": 0, "bullet": true, "fixed_rotation": true}},
    {"type": "CircleShape", "fields": {"radius": 0.12, "restitution": 1, "friction": 0}},
    {"type": "Ricochet", "fields": {"speed": 20, "Maxcount": 3}},
    {"type": "Arrowmultiplier"}]}]})";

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

struct ButtonCase {
  const char* name;
  Vec2 end_marker;
};

TEST(ButtonDoor, EachStrikeRaisesItsEventTheFirstClicksAndTheDoorRestsAtItsMarker) {
  const Vec2 open{6.0f, 3.0f};
  for (const ButtonCase& c : {ButtonCase{"markers together", open}, ButtonCase{"end marker elsewhere", {6.0f, 9.0f}}}) {
    PlayFixture f({{"Room", button_scene(open, c.end_marker)}}, {});
    f.write("templates/Shot.json", kSelfArrow);
    f.load("Room");
    int raised = 0;
    f.get<game::ButtonDoor>("Button").TutorialTargetEvent.add_listener([&] { ++raised; });
    SceneObject* door = f.find("Door");
    f.frames(10);
    EXPECT_TRUE(same_position(door->position(), {6.0f, 0.0f})) << c.name << ": a closed door stays";

    for (int strike = 1; strike <= 2; ++strike) {
      f.rt().instantiate(TemplateRef{"Shot"}, {0.0f, 0.0f}, 0.0f);
      f.seconds(0.3);
      EXPECT_EQ(f.count_named("Shot"), 0) << c.name << ": the button ends the arrow";
      EXPECT_EQ(raised, strike) << c.name;
      EXPECT_EQ(f.plays("door_button", "Button"), 1) << c.name << ": a pressed button does not click again";
    }
    EXPECT_EQ(f.find("Light"), nullptr) << c.name;
    EXPECT_EQ(f.get<SpriteVisual>("Button").sprite.path, "art/button_pressed.svg") << c.name;
    f.seconds(3.0);
    EXPECT_TRUE(same_position(door->position(), open)) << c.name;
    f.seconds(1.0);
    EXPECT_TRUE(same_position(door->position(), open)) << c.name << ": and stays there";
  }
}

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

TEST(ButtonDoor, MissingPiecesAreReportedAndPressingStillWorks) {
  PlayFixture f({{"Room", R"([{"name": "Button", "tag": "button", "components": [
      {"type": "ButtonDoor", "fields": {"Img": ["art/button.svg"], "moveSpeed": 2}}]}])"}}, {});
  f.load("Room");
  auto& b = f.get<game::ButtonDoor>("Button");
  int raised = 0;
  b.TutorialTargetEvent.add_listener([&] { ++raised; });
  b.ClickButton();
  b.ClickButton();
  f.frames(3);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(b.doorOpen());
  EXPECT_EQ(f.lines("ButtonDoor on Button: Img has no pressed picture"), 1) << "once, not at every press";
  EXPECT_EQ(f.lines("ButtonDoor on Button: door, doorEndPosition or doorcurrentPosition is not set"), 1);
}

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
    f.rt().instantiate(TemplateRef{"Mover"}, {0.0f, 0.0f}, 0.0f)->set_tag(tag);
    f.seconds(0.3);
    const bool arrow = tag == "ARROWS";
    EXPECT_EQ(f.get<MotionPlayer>("Branch").state(), arrow ? "triggerendbranch" : "idle") << tag;
    EXPECT_EQ(f.lines("Triggered"), arrow ? 1 : 0) << tag;
    EXPECT_EQ(f.find("Branch/Leaves")->get_component<BurstEmitter>()->particles().size(), 4u) << tag;
    EXPECT_EQ(f.find("Branch/Dust")->get_component<BurstEmitter>()->particles().size(), 3u) << tag;
  }
}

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
    EXPECT_EQ(puff->get_component<Speaker>()->is_playing(), !c.silenced) << where;
    f.seconds(0.36);
    EXPECT_EQ(f.count_named("Puff"), 1) << where;
    f.seconds(0.08);
    EXPECT_EQ(f.count_named("Puff"), 0) << where << ": removed after temps";
  }
}

class ShakeTest : public ::testing::Test {
 protected:
  ShakeTest() : f({{"Level", R"([{"name": "Map", "position": [1, 2], "components": [{"type": "ShakeBehavior"}],
                                  "children": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]}])"}},
                  {}) {
    f.load("Level");
  }
  game::ShakeBehavior& shake() { return f.get<game::ShakeBehavior>("Map"); }
  bool at_rest() { return f.find("Map")->local_position() == Vec2{1.0f, 2.0f}; }
  // Runs frames of 0.01 s and tells whether each left the map displaced.
  std::vector<bool> displaced(int frames) {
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
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(moved[static_cast<size_t>(i)]) << "frame " << i;
  for (int i = 13; i < 16; ++i) EXPECT_FALSE(moved[static_cast<size_t>(i)]) << "frame " << i;
  EXPECT_EQ(shake().shake_duration(), 0.0f);
}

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
