// The sprite-drawn hero: the arm's angle limits and the "arm123" offset, and the bow that shoots
// one arrow per release while the level runs and switches between its ready and released looks.

#include <gtest/gtest.h>

#include "ShootingScene.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/LineVisual.h"
#include "projectiles/Ricochet.h"
#include "shooting/Fire.h"
#include "shooting/rotateArm.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

// A sprite hero at the origin: the body picture `my`, the arm "ArmRotat" with the spawn point,
// the aiming component on `aim_object` and the bow on `bow_object`.
struct SpriteHero {
  // Static because the constructor calls it while still initialising `play`. `bow_extra` lands
  // inside Fire's fields, right after "flames", and `bow_components` after the Fire component, so
  // each must be empty or begin with a comma to keep the JSON valid.
  static std::string scene(const std::string& body_sprite, const std::string& aim_object, const std::string& bow_object,
                           const std::string& bow_extra, bool bow_first, const std::string& bow_components) {
    const std::string aim = R"({"name": ")" + aim_object +
                            R"(", "components": [{"type": "rotateArm", "fields": {"my": "/Body", "bras": "/ArmRotat", "vise": "/ArmRotat/vise"}}]})";
    // The two entries of "arrowReleased" are what the tests tell apart on the arm: entry 0
    // (box.svg) is the released look, entry 1 (barrel.svg) the ready one. The animator "." points
    // at the MotionPlayer on this same object.
    const std::string bow = R"({"name": ")" + bow_object + R"(", "components": [
              {"type": "Speaker"},
              {"type": "MotionPlayer", "fields": {"motion": {"initial": "ready", "parameters": {"_relesearrow": false, "readyaroow": false},
                  "states": {"ready": {"loop": true, "length": 1, "tracks": []}}}}},
              {"type": "Fire", "fields": {"Prefabullet": "TestArrow", "vise": "/ArmRotat/vise", "bras": "/ArmRotat", "shoot": "release",
                  "animator": ".", "arrowReleased": ["art/box.svg", "art/barrel.svg"], "flames": "/Flames")" +
                            bow_extra + "}}" + bow_components + "]}";
    // The names and root paths here are a contract with the helpers and the tests:
    // "/ArmRotat/vise", "/Flames", "/Line" and "/HUD/Count" are looked up by path, and renaming
    // one breaks the references in the components too.
    return R"([
          {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"size": 5}}]},
          {"include": "SoundPlayer"},
          {"name": "HUD", "children": [{"name": "Count", "components": [{"type": "TextLabel"}]},
                                       {"name": "Arrows", "components": [{"type": "UiPicture"}]}]},
          {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"MaxEnemy": 3,
              "MunitionText": "/HUD/Count", "m_Image": "/HUD/Arrows",
              "arrowDecrease": ["art/box.svg", "art/barrel.svg", "art/box.svg", "art/barrel.svg", "art/box.svg", "art/barrel.svg"]}}]},
          {"name": "Body", "components": [{"type": "SpriteVisual", "fields": {"sprite": ")" +
           body_sprite + R"("}}]},
          {"name": "ArmRotat", "components": [{"type": "SpriteVisual", "fields": {"sprite": "art/hero_sprite/arm.svg"}}],
           "children": [{"name": "vise", "position": [0.5, 0]}]},
          {"name": "Flames"},
          {"name": "Line", "components": [{"type": "LineVisual"}]},
          )" + (bow_first ? bow + ",\n" + aim : aim + ",\n" + bow) +
           "\n        ]";
  }

  // Owns the running game; the accessors below reach into it, so nothing they return may be kept
  // beyond this fixture.
  PlayFixture play;
  Hands* hands = nullptr;

  // `bow_first`: the bow (and `bow_components`, more components on it) comes before the arm's
  // turning in the scene, so its steps run first, as in the shipped level.
  explicit SpriteHero(const std::string& body_sprite = "art/hero_sprite/body.svg", const std::string& aim_object = "Aim",
                      const std::string& bow_object = "Bow", const std::string& bow_extra = "", bool bow_first = false,
                      const std::string& bow_components = "")
      : play({{"Level11", scene(body_sprite, aim_object, bow_object, bow_extra, bow_first, bow_components)}}, {}) {
    // Both files must exist before the load below. This picture shares its file name with one
    // under art/hero_sprite but sits in another folder, which lets a test show that the arm's
    // limit follows the name and not the folder.
    play.write("art/test/nimboTarvik.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
    // Without gravity the arrow keeps its launch direction, so its velocity can be compared with
    // the spawn point's direction a frame later. The Ricochet is required: the bow refuses a
    // template that lacks one.
    play.write("templates/TestArrow.json", R"({"objects": [{"name": "TestArrow", "tag": "ARROWS", "components": [
        {"type": "PhysicsBody", "fields": {"gravity_scale": 0, "bullet": true}},
        {"type": "CircleShape", "fields": {"radius": 0.1}},
        {"type": "Ricochet", "fields": {"Maxcount": 3}}]}]})");
    auto h = std::make_unique<Hands>();
    // The raw pointer has to be taken before the move below hands ownership to the runtime;
    // afterwards `h` is null.
    hands = h.get();
    play.rt().add_system(std::move(h));
    play.load("Level11");
    // Set after the load, because the GameManager instance comes from the scene. Every test starts
    // from these 5 arrows unless it sets its own number, so one shot leaves 4.
    gm().currentbullets = 5;
    play.frames(1);
  }

  game::GameManager& gm() { return *game::GameManager::m_instance; }
  game::Fire& bow() { return *game::Fire::m_instance; }
  Vec2 screen_of(Vec2 world) { return Camera::main_camera(play.rt())->world_to_screen(world, play.rt().screen_size()); }
  // Queues a press for the next frame and runs that frame. The screen point is worked out first
  // and captured by value. The finger stays down until release() is called, so a point_at()
  // followed by a release() makes one full shot gesture.
  void point_at(Vec2 world) {
    const Vec2 s = screen_of(world);
    hands->next.push_back([s](InputState& in) { in.press(s); });
    play.frames(1);
  }
  void release() {
    hands->next.push_back([](InputState& in) { in.release(); });
    play.frames(1);
  }
  // Counts by the object name given in the template, so it sees arrows present in the scene now,
  // not arrows shot in total.
  int arrows() const { return play.count_named("TestArrow"); }
  std::string arm_sprite() { return play.find("ArmRotat")->get_component<SpriteVisual>()->sprite.path; }
};

struct ArmCase {
  const char* sprite;
  Vec2 pointer;
  // Expected rotations in degrees. They differ only where the arm has an offset of its own.
  float arm, vise;
};

TEST(rotateArm, ClampsBetweenMinus10AndTheLimitOfTheShownPart) {
  // Straight up is 90 degrees and is cut to 33 or 25 according to the picture, straight down is
  // -90 and is cut to -10. The pointer {3, 3 * 0.36397} is at tan 20 degrees, inside the limits,
  // and passes unchanged. {-3, 0.1} is about 178 degrees, so pointing behind the hero also ends at
  // the upper limit.
  const ArmCase cases[] = {
      {"art/hero_sprite/body.svg", {0, 3}, 33, 33},          {"art/hero_sprite/body.svg", {0, -3}, -10, -10},
      {"art/hero_sprite/body.svg", {3, 3 * 0.36397f}, 20, 20}, {"art/hero_sprite/body.svg", {-3, 0.1f}, 33, 33},
      {"art/hero_sprite/Pemla_downPart.svg", {0, 3}, 25, 25}, {"art/hero_sprite/3.svg", {0, 3}, 25, 25},
      {"art/hero_sprite/nimboTarvik.svg", {0, 3}, 25, 25},     {"art/hero_sprite/nimboTarvik.svg", {0, -3}, -10, -10},
      {"art/hero_sprite/nimboTarvik2.svg", {0, 3}, 33, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " pointer " + std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y));
    // Calls the two static functions directly, without a scene; the factor turns the radians of
    // atan2 into degrees.
    EXPECT_NEAR(game::rotateArm::clamp_angle(std::atan2(c.pointer.y, c.pointer.x) * 57.29578f,
                                             game::rotateArm::upper_limit(SpriteRef{c.sprite})),
                c.vise, 1e-4f);
  }
  // The same through a scene: the arm and the spawn point take the clamped angle.
  const ArmCase in_scene[] = {cases[0], cases[1], {"art/test/nimboTarvik.svg", {0, 3}, 25, 25}};
  for (const auto& c : in_scene) {
    SpriteHero h(c.sprite);
    h.gm().GameEnd = false;
    h.point_at(c.pointer);
    EXPECT_NEAR(h.play.find("ArmRotat")->rotation(), c.arm, 1e-3f) << c.sprite;
    EXPECT_NEAR(h.play.find("ArmRotat/vise")->rotation(), c.vise, 1e-3f) << c.sprite;
  }
}

TEST(rotateArm, TheArm123ArmIsOffsetButItsSpawnPointIsNot) {
  SpriteHero h("art/hero_sprite/body.svg", "arm123");
  h.gm().GameEnd = false;
  // A pointer level with the arm gives a clamped angle of 0, so the value expected in Rotmy is the
  // bare offset.
  h.point_at({3, 0});
  const auto& arm = *h.play.find("arm123")->get_component<game::rotateArm>();
  EXPECT_NEAR(arm.Rotmy, 88.805f, 1e-4f);
  EXPECT_NEAR(arm.Rotvise, 0.0f, 1e-4f);
  // The spawn point is the arm's child, so its own rotation is set back to the clamped angle.
  EXPECT_NEAR(h.play.find("ArmRotat")->rotation(), 88.805f, 1e-3f);
  EXPECT_NEAR(h.play.find("ArmRotat/vise")->rotation(), 0.0f, 1e-3f);
}

TEST(rotateArm, DoesNothingOnceTheLevelHasEnded) {
  SpriteHero h;
  h.gm().GameEnd = false;
  h.point_at({3, 0});
  h.gm().GameEnd = true;
  // Were the arm still turning, this pointer would lift it to 33 degrees; it has to stay at the 0
  // left by the pointer before.
  h.point_at({0, 3});
  EXPECT_NEAR(h.play.find("ArmRotat")->rotation(), 0.0f, 1e-3f);
  EXPECT_NEAR(h.play.find("ArmRotat/vise")->rotation(), 0.0f, 1e-3f);
}

TEST(Fire, AReleaseShootsOneArrowAlongTheSpawnPointAndShowsTheReleasedLook) {
  SpriteHero h;
  h.gm().GameEnd = false;
  // The bow needs a frame with the level running before its ready look can be read.
  h.play.frames(1);
  EXPECT_EQ(h.arm_sprite(), "art/barrel.svg");  // ready
  EXPECT_TRUE(h.play.find_path("Flames")->active_self());
  h.point_at({3, 3});
  h.release();
  ASSERT_EQ(h.arrows(), 1);
  EXPECT_TRUE(h.bow().FireInProgress);
  EXPECT_EQ(h.gm().currentbullets, 4);
  EXPECT_EQ(h.play.find("HUD/Count")->get_component<TextLabel>()->text, "x 4");
  // With 4 arrows left the picture matches entry 4 of "arrowDecrease", counted from 0.
  EXPECT_EQ(h.play.find("HUD/Arrows")->get_component<UiPicture>()->sprite.path, "art/box.svg");
  EXPECT_EQ(h.arm_sprite(), "art/box.svg");  // released
  EXPECT_FALSE(h.play.find_path("Flames")->active_self());
  EXPECT_EQ(h.play.plays("release", "Bow"), 1);
  SceneObject* arrow = h.bow().bullet.get();
  ASSERT_NE(arrow, nullptr);
  const Vec2 v = arrow->get_component<PhysicsBody>()->velocity();
  const Vec2 along = h.play.find("ArmRotat/vise")->right();
  // A cross product of zero only proves the two directions parallel; the dot product after it
  // rules out an arrow flying backwards.
  EXPECT_NEAR(v.x * along.y - v.y * along.x, 0.0f, 1e-3f);
  EXPECT_GT(v.x * along.x + v.y * along.y, 0.0f);

  // The bow stays locked: later releases shoot nothing, even after the arrow is gone.
  h.play.rt().remove(*arrow);
  for (int i = 0; i < 3; ++i) {
    h.point_at({3, 3});
    h.release();
  }
  EXPECT_EQ(h.arrows(), 0);
  EXPECT_EQ(h.gm().currentbullets, 4);
  EXPECT_EQ(h.arm_sprite(), "art/box.svg");
}

// As in the shipped level, the bow and its aim guide step before the arm turns. The line must
// still show the arm of its own frame, and a release take that line, even when the finger moved
// in the last frame before it.
TEST(Fire, AReleaseRightAfterAMoveShootsAlongTheAimLineOnScreen) {
  SpriteHero h("art/hero_sprite/body.svg", "Aim", "Bow", "", true,
               R"(, {"type": "AimGuide", "fields": {"from": "/ArmRotat/vise", "arm": "/Aim", "aim_line": "/Line"}})");
  h.gm().GameEnd = false;
  h.play.frames(1);
  // The pointer is at about -34 degrees, so the arm rests at -10. The move to {3, 3} asks for 45
  // and gets 33, a jump of 43 degrees within one frame. A line that lagged by a frame would give a
  // cross product near 0.68, far beyond the tolerance.
  h.point_at({3, -2});
  h.play.frames(5);
  const Vec2 moved = h.screen_of({3, 3});
  // A move and not a new press: the finger from point_at() is still down, and the release must
  // come in the very next frame for the case to be tested.
  h.hands->next.push_back([moved](InputState& in) { in.move(moved); });
  h.play.frames(1);
  // Copied, so that whatever the release frame does to the line cannot change the direction the
  // arrow is measured against.
  const std::vector<Vec2> line = h.play.find("Line")->get_component<LineVisual>()->points;
  ASSERT_EQ(line.size(), 2u);
  const Vec2 arm = h.play.find("ArmRotat/vise")->right();
  const Vec2 along = (line[1] - line[0]).normalized();
  EXPECT_NEAR(along.x * arm.y - along.y * arm.x, 0.0f, 1e-4f) << "the line shows the arm of the frame before";
  h.release();
  ASSERT_EQ(h.arrows(), 1);
  const Vec2 v = h.bow().bullet->get_component<PhysicsBody>()->velocity().normalized();
  EXPECT_NEAR(v.x * along.y - v.y * along.x, 0.0f, 1e-4f) << "the arrow leaves off the line";
  EXPECT_GT(v.x * along.x + v.y * along.y, 0.0f);
}

TEST(Fire, RefusesWhileTheLevelHasEndedAndKeepsTheReadyLook) {
  SpriteHero h;
  // Set explicitly, with 5 arrows still in hand, so the refusal can only come from the ended
  // level.
  h.gm().GameEnd = true;
  h.point_at({3, 3});
  h.release();
  EXPECT_EQ(h.arrows(), 0);
  EXPECT_FALSE(h.bow().FireInProgress);
  EXPECT_EQ(h.gm().currentbullets, 5);
  EXPECT_EQ(h.arm_sprite(), "art/barrel.svg");
  EXPECT_TRUE(h.play.find_path("Flames")->active_self());
  EXPECT_EQ(h.play.plays("release"), 0);
}

TEST(Fire, APressOnAButtonIsNotAShot) {
  SpriteHero h;
  h.gm().GameEnd = false;
  // The hit test claims every point for the interface during the press and is removed before the
  // release. The shot must therefore be refused for where the press began, not for where the
  // finger lifts.
  h.play.rt().input().set_ui_hit_test([](Vec2) { return true; });
  h.point_at({3, 3});
  h.play.rt().input().set_ui_hit_test(nullptr);
  h.release();
  EXPECT_EQ(h.arrows(), 0);
  EXPECT_EQ(h.gm().currentbullets, 5);
  h.point_at({3, 3});  // the next press, in the field, shoots
  h.release();
  EXPECT_EQ(h.arrows(), 1);
}

TEST(Fire, NoArrowsLeftKeepsItReady) {
  SpriteHero h;
  h.gm().GameEnd = false;
  h.gm().currentbullets = 0;
  h.point_at({3, 3});
  h.release();
  EXPECT_EQ(h.arrows(), 0);
  EXPECT_FALSE(h.bow().FireInProgress);
  EXPECT_EQ(h.arm_sprite(), "art/barrel.svg");
}

TEST(Fire, TheRigSwitchesItsAnimatorInsteadOfTheArmPicture) {
  // Only the bow object's name differs from the default scene, and that alone selects the
  // animator's two flags over swapping the arm picture. Both flags start as false in the scene, so
  // a true one was set by the bow.
  SpriteHero h("art/hero_sprite/body.svg", "Aim", "nimboTarvikrig");
  h.gm().GameEnd = false;
  h.play.frames(1);
  auto& rig = *h.play.find("nimboTarvikrig")->get_component<MotionPlayer>();
  EXPECT_TRUE(rig.get_bool("readyaroow"));
  EXPECT_FALSE(rig.get_bool("_relesearrow"));
  h.point_at({3, 0});
  h.release();
  EXPECT_EQ(h.arrows(), 1);
  EXPECT_FALSE(rig.get_bool("readyaroow"));
  EXPECT_TRUE(rig.get_bool("_relesearrow"));
  EXPECT_EQ(h.arm_sprite(), "art/hero_sprite/arm.svg");  // untouched
}

TEST(Fire, RearmAfterFlightShootsAgainOnceTheArrowIsGone) {
  // The extra field starts with a comma because it is pasted behind the last of Fire's fields.
  SpriteHero h("art/hero_sprite/body.svg", "Aim", "Bow", R"(, "rearm_after_flight": true)");
  h.gm().GameEnd = false;
  h.point_at({3, 3});
  h.release();
  ASSERT_EQ(h.arrows(), 1);
  h.point_at({3, 3});
  h.release();
  EXPECT_EQ(h.arrows(), 1);  // one in flight: no second shot
  h.play.rt().remove(*h.bow().bullet);
  h.play.frames(2);
  EXPECT_FALSE(h.bow().FireInProgress);
  EXPECT_EQ(h.arm_sprite(), "art/barrel.svg");
  h.point_at({3, 3});
  h.release();
  EXPECT_EQ(h.arrows(), 1);
  // Two shots from 5 arrows leave 3: the release refused during the flight cost nothing.
  EXPECT_EQ(h.gm().currentbullets, 3);
}

TEST(Fire, ATemplateWithoutAnArrowCostsNothingAndSaysSo) {
  SpriteHero h;
  h.play.write("templates/Empty.json", R"({"objects": [{"name": "Empty"}]})");
  // Swapped on the live bow, so the shot meets a template that loads but holds no Ricochet. The
  // arrow count, the lock and the scene must all be as before, with one line in the log.
  h.bow().Prefabullet = TemplateRef{"Empty"};
  h.gm().GameEnd = false;
  h.point_at({3, 3});
  h.release();
  EXPECT_FALSE(h.bow().FireInProgress);
  EXPECT_EQ(h.gm().currentbullets, 5);
  EXPECT_EQ(h.play.lines("Fire on Bow: template \"Empty\" has no Ricochet"), 1);
  EXPECT_EQ(h.play.count_named("Empty"), 0);
}

TEST(Fire, ReSpawnArrowLaunchesAlongThePointAndLogs) {
  SpriteHero h;
  // Any object can serve as the launch point; this one is a plain object at hand. Turned by 90
  // degrees, its right side points up, which is why the velocity is checked on y.
  SceneObject& point = *h.play.find("Flames");
  point.set_position({1, 2});
  point.set_rotation(90);
  // Called directly, with no press, release or running level set up beforehand.
  h.bow().reSpawnArrow(point);
  ASSERT_NE(h.bow().bullet.get(), nullptr);
  EXPECT_TRUE(same_position(h.bow().bullet->position(), {1, 2}));
  EXPECT_GT(h.bow().bullet->get_component<PhysicsBody>()->velocity().y, 1.0f);
  EXPECT_EQ(h.play.lines("Scene Name  Level11"), 1);
  EXPECT_EQ(h.play.lines("rotation =90"), 1);
}

}  // namespace
}  // namespace qv::test
