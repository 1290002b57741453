// Keyframed states with boolean parameters, their content checks, and particle bursts.
#include <gtest/gtest.h>

#include "platform/core/ContentError.h"
#include "platform/core/Random.h"
#include "platform/render/BurstEmitter.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneKit.h"
#include "platform/render/SpriteVisual.h"

namespace qv {
namespace {

using nlohmann::json;
using testing::TempContent;
using testing::World;

// The motion shared by the Motion tests. "idle" loops over 1 s, "open" runs its three Leaf tracks
// for 0.4 s, and "shut" declares no length, so its last key at 0.2 s is the end of its animation.
// The "*" transition applies while "open" is false, so a test that wants to stay out of idle has
// to set the parameter to true first.
json branch_motion() {
  return json::parse(R"({
    "initial": "idle",
    "parameters": {"open": false},
    "states": {
      "idle": {"loop": true, "length": 1, "tracks": [
        {"target": ".", "property": "rotation", "keys": [[0, 0], [0.5, 10], [1, 0]]}]},
      "open": {"length": 0.4, "tracks": [
        {"target": "Leaf", "property": "position", "keys": [[0, [0, 0]], [0.4, [2, 0]]]},
        {"target": "Leaf", "property": "alpha", "keys": [[0, 1], [0.4, 0]]},
        {"target": "Leaf", "property": "sprite", "keys": [[0, "art/a.svg"], [0.2, "art/b.svg"]]}]},
      "shut": {"tracks": [{"target": ".", "property": "scale", "keys": [[0, 1], [0.2, 0.5]]}]}
    },
    "transitions": [
      {"from": "idle", "to": "open", "when": {"open": true}},
      {"from": "open", "to": "shut", "at_end": true},
      {"from": "*", "to": "idle", "when": {"open": false}}
    ]})");
}

// Wraps a motion into a scene with one root, Branch, and its child Leaf. Track targets are
// resolved from Branch: "." is Branch itself and "Leaf" is the child, so renaming either object
// here breaks the tracks and the lookups in load().
json branch(json motion) {
  return json::array({{{"name", "Branch"},
                       {"components", json::array({{{"type", "MotionPlayer"}, {"fields", {{"motion", motion}}}}})},
                       {"children", json::array({{{"name", "Leaf"},
                                                  {"components", json::array({{{"type", "SpriteVisual"}, {"fields", {{"sprite", "art/a.svg"}}}}})}}})}}});
}

class Motion : public ::testing::Test {
 protected:
  // The sprites must exist before a scene loads, because a sprite key that names a file which is
  // not there is a content error.
  void SetUp() override {
    content.write("art/a.svg", testing::solid_svg(10, 10, "#ff0000"));
    content.write("art/b.svg", testing::solid_svg(10, 10, "#00ff00"));
  }
  // Replaces the whole world, so player and leaf are fetched again on each call and pointers kept
  // from an earlier load are stale.
  void load(json objects) {
    content.scene("Test", objects);
    world = std::make_unique<World>(content.root(), register_render_types, install_render_systems);
    world->rt().load_scene_now("Test");
    player = world->rt().find("Branch")->get_component<MotionPlayer>();
    leaf = world->rt().find("Branch/Leaf");
  }
  // Steps of 0.1 s. The first frame in a state shows its time 0, so n frames after entering it the
  // state stands at (n - 1) * 0.1 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->rt().run_frame(0.1);
  }
  // Declared before world, so it is destroyed after it and the files stay on disk for as long as
  // the runtime exists.
  TempContent content;
  std::unique_ptr<World> world;
  // Both pointers are borrowed from the scene inside world.
  MotionPlayer* player = nullptr;
  SceneObject* leaf = nullptr;
};

TEST_F(Motion, StatesPlayTheirKeysAndFollowTheParameters) {
  load(branch(branch_motion()));
  frames(1);  // the initial state shows its start first
  EXPECT_EQ(player->state(), "idle");
  EXPECT_FLOAT_EQ(player->object().local_rotation(), 0.0f);
  frames(3);
  EXPECT_NEAR(player->object().local_rotation(), 6.0f, 1e-4);  // 0.3 s into 0 -> 10 over 0.5 s
  // Nine frames since the load make 0.8 s. The second half falls from 10 to 0 over 0.5 s, so 0.3 s
  // into it the angle is 10 - 6 = 4.
  frames(5);
  EXPECT_NEAR(player->object().local_rotation(), 4.0f, 1e-4);  // looped: 0.8 s is on the way back

  player->set_bool("open", true);  // takes effect in this frame's update
  frames(1);
  EXPECT_EQ(player->state(), "open");
  EXPECT_FLOAT_EQ(leaf->local_position().x, 0.0f);
  // Now 0.2 s into "open", half of its 0.4 s: x is half of 2, alpha is half way from 1 to 0, and
  // the sprite's second key at 0.2 s is just reached.
  frames(2);
  auto* look = leaf->get_component<SpriteVisual>();
  EXPECT_NEAR(leaf->local_position().x, 1.0f, 1e-4);
  EXPECT_NEAR(look->color.a, 0.5f, 1e-4);
  EXPECT_EQ(look->sprite.path, "art/b.svg");  // sprites step at their key
  // These bring "open" to 0.4 s, its declared length, which lets the at_end transition fire.
  frames(2);
  EXPECT_EQ(player->state(), "shut");  // "open" reached its end
  // "shut" is now 0.3 s old, past its last key at 0.2 s, so it counts as finished and holds the
  // last scale.
  frames(3);
  EXPECT_TRUE(player->finished());
  EXPECT_NEAR(player->object().local_scale().x, 0.5f, 1e-4);
  EXPECT_EQ(player->state(), "shut");  // "any state" back to idle waits for open = false

  player->set_bool("open", false);
  frames(1);
  EXPECT_EQ(player->state(), "idle");
}

TEST_F(Motion, PlayByNameRestartsAndUnknownNamesAreLogged) {
  load(branch(branch_motion()));
  player->set_bool("open", true);  // or "any state" would take it straight back to idle
  // At most 0.2 s into "open", so its at_end transition at 0.4 s cannot have moved it to "shut"
  // before play() does.
  frames(3);
  EXPECT_EQ(player->state(), "open");
  EXPECT_TRUE(player->play("shut"));
  frames(1);
  EXPECT_EQ(player->state(), "shut");
  // The frame after play() shows the start of the state and does not yet advance its time.
  EXPECT_FLOAT_EQ(player->state_time(), 0.0f);
  // An unknown name returns false, logs a line and leaves the current state running.
  EXPECT_FALSE(player->play("jump"));
  player->set_bool("jump", true);
  EXPECT_EQ(player->state(), "shut");
  EXPECT_TRUE(world->logged("MotionPlayer on Branch: no state \"jump\""));
  EXPECT_TRUE(world->logged("MotionPlayer on Branch: no parameter \"jump\""));
}

TEST_F(Motion, TimeScaleZeroHoldsTheState) {
  load(branch(branch_motion()));
  frames(3);
  // The frames still run below; a zero time scale must stop the state's clock, not the loop.
  const float held = player->state_time();
  world->rt().set_time_scale(0.0f);
  frames(5);
  EXPECT_FLOAT_EQ(player->state_time(), held);
}

TEST_F(Motion, BadMotionsAreContentErrorsNamingTheField) {
  struct Case {
    const char* name;
    // A merge patch merges objects key by key but replaces arrays whole. A patched "tracks" or
    // "transitions" therefore holds just the entries written here, which is why the expected paths
    // start at index 0.
    const char* patch;  // JSON merged over the good motion
    const char* path;
    const char* what;
  };
  const Case cases[] = {
      {"unknown property", R"({"states": {"shut": {"tracks": [{"target": ".", "property": "colour", "keys": [[0, 1]]}]}}})", "/states/shut/tracks/0/property", "expected one of"},
      {"keys out of order", R"({"states": {"shut": {"tracks": [{"property": "rotation", "keys": [[0.5, 1], [0.2, 2]]}]}}})", "/states/shut/tracks/0/keys/1", "must increase"},
      {"wrong value kind", R"({"states": {"shut": {"tracks": [{"property": "position", "keys": [[0, 3]]}]}}})", "/states/shut/tracks/0/keys/0/1", "expected a vector"},
      {"missing child", R"({"states": {"shut": {"tracks": [{"target": "Twig", "property": "rotation", "keys": [[0, 1]]}]}}})", "/states/shut/tracks/0/target", "no object"},
      {"missing sprite", R"({"states": {"shut": {"tracks": [{"target": "Leaf", "property": "sprite", "keys": [[0, "art/none.svg"]]}]}}})", "/states/shut/tracks/0/keys/0/1", "no sprite file"},
      {"loop without length", R"({"states": {"shut": {"loop": true, "tracks": [{"property": "rotation", "keys": [[0, 1]]}]}}})", "/states/shut/loop", "length above 0"},
      {"unknown target state", R"({"transitions": [{"from": "idle", "to": "opened", "when": {"open": true}}]})", "/transitions/0/to", "no state \"opened\""},
      {"undeclared parameter", R"({"transitions": [{"from": "idle", "to": "open", "when": {"opn": true}}]})", "/transitions/0/when/opn", "declare it"},
      {"transition without a condition", R"({"transitions": [{"from": "idle", "to": "open"}]})", "/transitions/0", "needs a \"when\""},
      {"unknown initial state", R"({"initial": "rest"})", "/initial", "no state \"rest\""},
      {"unknown key", R"({"speed": 2})", "/speed", "unknown key"},
  };
  // Each case overwrites the same scene file and loads it in a fresh World, so a failed load
  // leaves nothing behind for the next one.
  for (const Case& c : cases) {
    json motion = branch_motion();
    motion.merge_patch(json::parse(c.patch));
    content.scene("Test", branch(motion));
    World w(content.root(), register_render_types, install_render_systems);
    try {
      w.rt().load_scene_now("Test");
      // Not fatal, so the remaining cases still run when one motion loads by mistake.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "content/scenes/Test.json") << c.name;
      // Searched for as a part, because the full path starts with the place of the object and
      // component in the scene.
      EXPECT_NE(e.json_path().find(std::string("/fields/motion") + c.path), std::string::npos) << c.name << ": " << e.what();
      EXPECT_NE(e.problem().find(c.what), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// Reuses the folder, the world and frames() but builds its own scene without a Branch, so player
// and leaf stay null here.
class Bursts : public Motion {
 protected:
  void load_burst(uint64_t seed) {
    json fields{{"count", 30}, {"lifetime_min", 0.5}, {"lifetime_max", 1.0}, {"speed_min", 1}, {"speed_max", 2},
                {"gravity", {0, -10}}, {"colors", {"#ffffff", "#ff000000"}}};
    content.scene("Test", json::array({{{"name", "Fx"}, {"position", {3, 4}}, {"components", json::array({{{"type", "BurstEmitter"}, {"fields", fields}}})}}}));
    world = std::make_unique<World>(content.root(), register_render_types, install_render_systems);
    // Reseeded before the load and before play(), so whatever either of them draws starts from the
    // same point of the sequence.
    world->rt().random().reseed(seed);
    world->rt().load_scene_now("Test");
    fx = world->rt().find("Fx")->get_component<BurstEmitter>();
  }
  BurstEmitter* fx = nullptr;
};

TEST_F(Bursts, ABurstFliesFallsFadesAndEnds) {
  load_burst(7);
  fx->play();
  // play() makes the particles at once, with no frame in between, all at the emitter's place (3,
  // 4).
  ASSERT_EQ(fx->particles().size(), 30u);
  for (const Particle& p : fx->particles()) {
    EXPECT_EQ(p.position, Vec2(3, 4));
    EXPECT_GE(p.velocity.length(), 1.0f - 1e-4f);
    EXPECT_LE(p.velocity.length(), 2.0f + 1e-4f);
  }
  EXPECT_EQ(fx->color_at(fx->particles()[0]), (Color{1, 1, 1, 1}));
  const float vy = fx->particles()[0].velocity.y;
  frames(4);  // 0.4 s: every particle still lives (the shortest life is 0.5 s)
  ASSERT_EQ(fx->particles().size(), 30u);
  // Gravity of -10 over 0.4 s takes 4 off the vertical speed.
  EXPECT_NEAR(fx->particles()[0].velocity.y, vy - 4.0f, 1e-3);
  EXPECT_LT(fx->color_at(fx->particles()[0]).a, 1.0f);
  frames(7);  // 1.1 s: the longest life is 1 s
  EXPECT_TRUE(fx->particles().empty());
}

TEST_F(Bursts, TheSameSeedGivesTheSameBurst) {
  std::vector<Vec2> first;
  for (int run = 0; run < 2; ++run) {
    load_burst(42);
    fx->play();
    // All particles start at the emitter's position, so they have to fly for two frames before
    // their positions say anything about the seed.
    frames(2);
    std::vector<Vec2> now;
    for (const Particle& p : fx->particles()) now.push_back(p.position);
    if (run == 0) first = now;
    else EXPECT_EQ(now, first);
  }
  load_burst(43);
  fx->play();
  frames(2);
  EXPECT_NE(fx->particles()[0].position, first[0]);
}

}  // namespace
}  // namespace qv
