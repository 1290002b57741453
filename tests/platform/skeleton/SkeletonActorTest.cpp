// The skeleton component: its file checked with the content, its animation following game time,
// and its slots drawn through the camera in each hero's colours.

#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/core/ContentError.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneKit.h"
#include "platform/skeleton/SkeletonActor.h"
#include "platform/skeleton/SkeletonSystem.h"

namespace qv::test {
namespace {

using nlohmann::json;
using qv::testing::TempContent;
using qv::testing::World;

// An arm that turns 0 -> 90 degrees over a second; two 1 x 1 pictures, one at the root and one
// two units to its right.
const char* const kActorSkeleton = R"({
  "version": 1,
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "body", "bone": "root", "show": "body", "sprites": {"body": {"path": "art/white.svg", "size": [1, 1]}}},
            {"name": "flag", "bone": "root", "show": "flag", "sprites": {"flag": {"path": "art/white.svg", "offset": [2, 0], "size": [1, 1]}}}],
  "animations": {"raise": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}
})";

struct ActorWorld {
  TempContent content;
  std::unique_ptr<World> world;

  // `more_objects` join the camera and the hero in the scene.
  explicit ActorWorld(const json& actor_fields, const std::string& skeleton = kActorSkeleton, bool install = true,
                      const json& more_objects = json::array()) {
    content.write("skeletons/actor.json", skeleton);
    content.write("art/white.svg", qv::testing::solid_svg(100, 100, "#ffffff"));
    content.write("art/red.svg", qv::testing::solid_svg(100, 100, "#ff0000"));
    json objects = json::array({
        {{"name", "Camera"}, {"components", {{{"type", "Camera"}, {"fields", {{"size", 1}, {"background", "#000000"}}}}}}},
        {{"name", "Hero"}, {"position", {-1, 0}}, {"components", {{{"type", "SkeletonActor"}, {"fields", actor_fields}}}}},
    });
    for (const auto& o : more_objects) objects.push_back(o);
    content.scene("A", objects);
    world = std::make_unique<World>(
        content.root(), [](TypeRegistry& r) { register_render_types(r); register_skeleton_types(r); },
        [install](Runtime& rt) {
          install_render_systems(rt);
          if (install) install_skeleton_system(rt);
        });
  }
  Runtime& rt() { return world->rt(); }
  SkeletonActor& actor() { return *rt().find("Hero")->get_component<SkeletonActor>(); }
};

struct BadFileCase {
  const char* name;
  json value;
  const char* skeleton;  // what skeletons/actor.json holds
  const char* message_part;
};

class SkeletonFileField : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(SkeletonFileField, ABadSkeletonIsAContentErrorNamingBothFiles) {
  const BadFileCase c = GetParam();
  ActorWorld w({{"skeleton", c.value}}, c.skeleton);
  try {
    w.rt().load_scene_now("A");
    FAIL() << "the scene loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(e.file().find("scenes/A.json"), std::string::npos) << e.what();
    EXPECT_EQ(e.json_path(), "/objects/1/components/0/fields/skeleton");
    EXPECT_NE(e.problem().find(c.message_part), std::string::npos) << e.what();
  }
  EXPECT_EQ(w.rt().find("Hero"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Actor, SkeletonFileField,
    ::testing::Values(BadFileCase{"Missing", "skeletons/none.json", kActorSkeleton, "no skeleton file \"skeletons/none.json\""},
                      BadFileCase{"OutsideTheContent", "../secret.json", kActorSkeleton, "no skeleton file"},
                      BadFileCase{"NotAPath", 3, kActorSkeleton, "expected a skeleton file path"},
                      BadFileCase{"BrokenInside", "skeletons/actor.json",
                                  R"({"version": 1, "bones": [{"name": "root"}, {"name": "arm", "parent": "nobody"}]})",
                                  "skeletons/actor.json: /bones/1/parent"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Actor, ARuntimeSetUpWithoutTheSkeletonSystemGetsItFromTheFirstActor) {
  ActorWorld w({{"skeleton", "skeletons/actor.json"}, {"animation", "raise"}, {"loop", false}}, kActorSkeleton, false);
  w.rt().load_scene_now("A");
  ASSERT_EQ(w.rt().system<SkeletonSystem>(), nullptr);
  for (int i = 0; i < 25; ++i) w.rt().run_frame(0.02);
  EXPECT_NE(w.rt().system<SkeletonSystem>(), nullptr);
  EXPECT_NEAR(w.actor().find_bone("arm")->world_rotation(), 45.0f, 0.01f);
}

struct TimeCase {
  const char* name;
  float world_scale;  // the runtime's time scale
  float actor_scale;
  float arm_degrees;  // after half a second
};

class ActorTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ActorTime, TheAnimationAdvancesWithScaledGameTime) {
  const TimeCase c = GetParam();
  ActorWorld w({{"skeleton", "skeletons/actor.json"}, {"animation", "raise"}, {"loop", false}, {"time_scale", c.actor_scale}});
  w.rt().load_scene_now("A");
  w.rt().set_time_scale(c.world_scale);
  for (int i = 0; i < 25; ++i) w.rt().run_frame(0.02);
  EXPECT_NEAR(w.actor().find_bone("arm")->world_rotation(), c.arm_degrees, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Actor, ActorTime,
                         ::testing::Values(TimeCase{"Normal", 1, 1, 45}, TimeCase{"GamePaused", 0, 1, 0}, TimeCase{"ActorTwiceAsFast", 1, 2, 90}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Actor, SlotsAreDrawnThroughTheCameraInTheirGroupsColour) {
  ActorWorld w({{"skeleton", "skeletons/actor.json"},
                {"tints", {{{"group", "cloth"}, {"slots", {"body", "cape"}}, {"color", "#ff0000"}}}}});
  w.rt().load_scene_now("A");
  EXPECT_TRUE(w.world->logged("SkeletonActor on Hero: tint \"cloth\" names slot \"cape\", which skeletons/actor.json does not have"));
  w.rt().run_frame(0.02);
  FrameCapture cap(w.rt(), *w.rt().system<RenderSystem>());
  ASSERT_TRUE(cap.ok()) << cap.error();
  cap.capture();
  // 100 pixels per unit, the camera at the origin: the hero's root is at x = 100 px.
  EXPECT_EQ(cap.pixel(100, 100), 0xff0000u);  // the tinted body
  EXPECT_EQ(cap.pixel(300, 100), 0xffffffu);  // the untinted flag, two units to the right
  EXPECT_EQ(cap.pixel(200, 100), 0x000000u);  // nothing between them

  // Moving the owner moves the drawing.
  w.rt().find("Hero")->set_position({0.0f, 0.0f});
  w.rt().run_frame(0.02);
  cap.capture();
  EXPECT_EQ(cap.pixel(200, 100), 0xff0000u);
}

TEST(Actor, SlotsSitWhereTheirBonesPutThemAndSortWithTheScenesSprites) {
  // The arm bone points up; its slot's picture sits half a unit along it, half a unit square:
  // centred on (-1, 0.5) in the world, so x 75..125 px and y 25..75 px from the top.
  const char* arm = R"({"version": 1,
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 90}],
    "slots": [{"name": "hand", "bone": "arm", "show": "red",
               "sprites": {"red": {"path": "art/red.svg", "offset": [0.5, 0], "size": [0.5, 0.5]}}}]})";
  // A blue square drawn above order 0, over the slot's right half.
  const json blue = {{"name", "B"}, {"position", {-0.75, 0.5}},
                     {"components", {{{"type", "SpriteVisual"},
                                      {"fields", {{"sprite", "art/white.svg"}, {"sorting_order", 1}, {"size", {0.5, 0.5}}, {"color", "#0000ff"}}}}}}};
  ActorWorld w({{"skeleton", "skeletons/actor.json"}}, arm, true, json::array({blue}));
  w.rt().load_scene_now("A");
  w.rt().run_frame(0.02);
  FrameCapture cap(w.rt(), *w.rt().system<RenderSystem>());
  ASSERT_TRUE(cap.ok()) << cap.error();
  cap.capture();
  EXPECT_EQ(cap.pixel(85, 50), 0xff0000u);   // the slot, half a unit up the arm
  EXPECT_EQ(cap.pixel(85, 80), 0x000000u);   // below it
  EXPECT_EQ(cap.pixel(70, 50), 0x000000u);   // left of it
  EXPECT_EQ(cap.pixel(120, 50), 0x0000ffu);  // the higher sprite covers the slot
}

TEST(Actor, WorldPointsBecomeSkeletonUnitsThroughTheOwnerAndTheSkeletonScale) {
  std::string scaled = kActorSkeleton;
  scaled.replace(scaled.find("\"version\": 1,"), 13, "\"version\": 1, \"scale\": [2, 2], \"y_down\": true,");
  ActorWorld w({{"skeleton", "skeletons/actor.json"}}, scaled);
  w.rt().load_scene_now("A");
  w.rt().find("Hero")->set_local_scale({1.0f, 0.5f});
  const auto units = w.actor().world_to_units({3.0f, 1.0f});
  ASSERT_TRUE(units);
  // (3, 1) is (4, 1) from the owner at (-1, 0), (4, 2) in its frame, then halved and y flipped.
  EXPECT_NEAR(units->x, 2.0f, 1e-5f);
  EXPECT_NEAR(units->y, -1.0f, 1e-5f);
  const Vec2 back = w.actor().placement().to_world(w.actor().instance()->from_units(*units));
  EXPECT_NEAR(back.x, 3.0f, 1e-5f);
  EXPECT_NEAR(back.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace qv::test
