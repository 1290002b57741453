/*
 * Checks how a posed skeleton becomes world geometry: bone positions under scale and y flip,
 * placement in the scene, aims that turn a chain of bones, and the resulting list of sprites.
 * Tests build an instance from inline JSON, change local values, call update_world, and then read
 * world transforms. That order matters, since world values stay as they were until the update. A
 * new instance can be read straight away, because its first pose is already computed.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "platform/skeleton/SkeletonInstance.h"
#include "platform/skeleton/SkeletonPlacement.h"
#include "platform/skeleton/SpriteDraw.h"

namespace qv {
namespace {

constexpr float kTol = 1e-4f;

// Compares per axis with non-fatal checks, so a table loop goes on to its remaining cases after a
// mismatch.
void expect_near(Vec2 got, Vec2 want, float tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

// Splices top-level fields such as the scale in front of the bones. The arm sits at (1, 0) turned
// 90 degrees and the hand lies 2 along it, so the hand is at (1, 2) in the file's own units
// whatever the head says.
std::string arm_with(const char* head) {
  return std::string(R"({"version": 1, )") + head + R"(, "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "position": [1, 0], "rotation": 90},
    {"name": "hand", "parent": "arm", "position": [2, 0]}]})";
}

TEST(SkeletonInstance, WorldPositionsHonourTheSkeletonScaleAndTheYFlip) {
  struct Case {
    const char* head;
    Vec2 hand;  // in skeleton space
    float hand_rotation;
  };
  // Scale multiplies each axis and y_down then negates y: with [2, 3] and y_down, (1, 2) becomes
  // (2, -6) and the rotation 90 becomes -90. Mirroring x leaves 90 alone, as an axis pointing
  // straight up has no x part to flip.
  const std::vector<Case> cases = {
      {R"("scale": [1, 1])", {1, 2}, 90},
      {R"("scale": [2, 3])", {2, 6}, 90},
      {R"("scale": [1, 1], "y_down": true)", {1, -2}, -90},
      {R"("scale": [2, 3], "y_down": true)", {2, -6}, -90},
      {R"("scale": [-1, 1])", {-1, 2}, 90},  // mirrored to face left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const SkeletonInstance sk(test::load(arm_with(c.head)));
    expect_near(sk.find_bone("hand")->world_position(), c.hand);
    EXPECT_NEAR(sk.find_bone("hand")->world_rotation(), c.hand_rotation, 1e-3f);
    // The inverse is optional, so it must be checked before it is read.
    const auto back = sk.to_units(c.hand);
    ASSERT_TRUE(back.has_value());
    expect_near(*back, {1, 2});  // the hand's place in the file's own units
  }
}

TEST(SkeletonInstance, WorldPositionsFollowTheLastPoseUpdate) {
  SkeletonInstance sk(test::load(test::kArmSkeleton));
  SkeletonBone& arm = *sk.find_bone("arm");
  const SkeletonBone& hand = *sk.find_bone("hand");
  expect_near(hand.world_position(), {3, 0});

  arm.set_rotation(90);
  arm.set_local_position({0, 1});
  expect_near(hand.world_position(), {3, 0});  // not until the pose is updated
  sk.update_world();
  // The arm is now at (0, 1) pointing up, and the hand 2 along it lands on (0, 3).
  expect_near(hand.world_position(), {0, 3});

  EXPECT_FALSE(arm.set_local_position({NAN, 0}));  // refused; the pose stays whole
  EXPECT_FALSE(arm.set_rotation(INFINITY));
  sk.update_world();
  expect_near(hand.world_position(), {0, 3});

  // Changing the instance's scale also takes effect only at the next update, which doubles (0, 3)
  // to (0, 6).
  sk.set_scale({2, 2});
  sk.update_world();
  expect_near(hand.world_position(), {0, 6});
}

TEST(SkeletonPlacement, ConvertsBetweenSkeletonSpaceAndTheWorld) {
  struct Case {
    SkeletonPlacement placement;
    Vec2 skeleton_point;
    Vec2 world;
  };
  // Scale applies before the offset: in the fourth case (2, 1) times (0.5, 2) is (1, 2), plus (2,
  // 2) gives (3, 4).
  const std::vector<Case> cases = {
      {{{0, 0}, 0, {1, 1}}, {1, 2}, {1, 2}},
      {{{5, -1}, 0, {1, 1}}, {1, 2}, {6, 1}},
      {{{0, 0}, 90, {1, 1}}, {1, 0}, {0, 1}},
      {{{2, 2}, 0, {0.5f, 2}}, {2, 1}, {3, 4}},
      {{{0, 0}, 0, {-1, 1}}, {1, 2}, {-1, 2}},
  };
  for (const Case& c : cases) {
    expect_near(c.placement.to_world(c.skeleton_point), c.world);
    const auto back = c.placement.to_skeleton(c.world);
    ASSERT_TRUE(back.has_value());
    expect_near(*back, c.skeleton_point);
  }
  // A zero scale flattens an axis, so there is no way back and the result is empty.
  EXPECT_FALSE((SkeletonPlacement{{0, 0}, 0, {0, 1}}.to_skeleton({1, 1}).has_value()));
}

// The tip's x axis must pass through the target, ahead of the tip.
void expect_points_at(const SkeletonInstance& sk, const char* tip, const char* target) {
  const Affine2& t = sk.find_bone(tip)->world_transform();
  const Vec2 to_target = sk.find_bone(target)->world_position() - t.origin();
  EXPECT_LT(test::angle_between(t.x_axis(), to_target), 0.05f)
      << "axis (" << t.x_axis().x << ", " << t.x_axis().y << ") to target (" << to_target.x << ", " << to_target.y << ")";
}

TEST(SkeletonAim, TurnsTheChainSoTheTipPointsAtTheTarget) {
  // upper -> lower -> tip, the tip set off the lower bone's axis like an arrow on a bow.
  const std::string two_bone = R"({"version": 1, "scale": [SCALE], "y_down": YDOWN, "bones": [
      {"name": "root"},
      {"name": "upper", "parent": "root", "position": [0, 1]},
      {"name": "lower", "parent": "upper", "position": [1, 0], "scale": [1.5, 0.5]},
      {"name": "tip", "parent": "lower", "position": [0.5, 0.2], "rotation": 10},
      {"name": "goal", "parent": "root", "position": [4, 3]}],
    "aims": [{"name": "a", "bones": ["upper", "lower"], "tip": "tip", "target": "goal", "share": 0.7}]})";
  struct Case {
    const char* scale;
    const char* y_down;
    Vec2 goal;
  };
  // Goals lie ahead, behind and below the chain; the last three cases add uneven scale, a y flip,
  // and a mirror together with a flip, where a turn computed with the wrong sign would miss.
  const std::vector<Case> cases = {
      {"1, 1", "false", {4, 3}},   {"1, 1", "false", {-3, 2}}, {"1, 1", "false", {0.5f, -4}},
      {"2, 0.5", "false", {4, 3}}, {"1, 1", "true", {4, 3}},   {"-1, 1", "true", {20, -8}},
  };
  for (const Case& c : cases) {
    std::string text = two_bone;
    // The search is case-sensitive, so it finds the placeholder and not the lower-case "scale"
    // keys.
    text.replace(text.find("SCALE"), 5, c.scale);
    text.replace(text.find("YDOWN"), 5, c.y_down);
    SCOPED_TRACE(text.substr(0, 60) + " goal " + std::to_string(c.goal.x) + "," + std::to_string(c.goal.y));
    SkeletonInstance sk(test::load(text));
    sk.find_bone("goal")->set_local_position(c.goal);
    sk.update_world();
    expect_points_at(sk, "tip", "goal");
    // The pose itself is untouched, so the next frame starts from it again and lands the same.
    EXPECT_EQ(sk.find_bone("upper")->rotation(), 0.0f);
    // Held by value, because the next update rewrites the bone's transform.
    const Vec2 first = sk.find_bone("tip")->world_position();
    sk.update_world();
    expect_near(sk.find_bone("tip")->world_position(), first);
  }
}

TEST(SkeletonAim, MixScalesTheTurnAndZeroLeavesThePose) {
  const auto data = test::load(R"({"version": 1, "bones": [
      {"name": "root"}, {"name": "arm", "parent": "root"},
      {"name": "goal", "parent": "root", "position": [0, 2]}],
    "aims": [{"name": "a", "bones": ["arm"], "target": "goal", "mix": 0.5}]})");
  SkeletonInstance sk(data);
  // The goal is straight above the arm's pivot, a full turn of 90 degrees, and a mix of 0.5 takes
  // half of it.
  EXPECT_NEAR(sk.find_bone("arm")->world_rotation(), 45, 1e-3f);
  ASSERT_TRUE(sk.set_aim_mix("a", 0));
  sk.update_world();
  EXPECT_NEAR(sk.find_bone("arm")->world_rotation(), 0, 1e-3f);
  // A mix of 1.5 and an unknown aim name are both refused by returning false.
  EXPECT_FALSE(sk.set_aim_mix("a", 1.5f));
  EXPECT_FALSE(sk.set_aim_mix("nope", 1));

  // A target on the pivot gives no direction: the arm keeps its pose instead of turning wild.
  sk.set_aim_mix("a", 1);
  sk.find_bone("goal")->set_local_position({0, 0});
  sk.update_world();
  EXPECT_NEAR(sk.find_bone("arm")->world_rotation(), 0, 1e-3f);
}

TEST(SkeletonDrawing, ListsVisibleSlotsInDrawOrderWithWorldTransforms) {
  const std::string text = R"({"version": 1, "y_down": YDOWN, "bones": [
      {"name": "root"}, {"name": "arm", "parent": "root", "position": [1, 0], "rotation": 90}],
    "slots": [
      {"name": "back", "bone": "arm", "show": "b", "sprites": {"b": {"path": "art/b.svg", "offset": [0.5, 0], "size": [1, 0.2]}}},
      {"name": "gone", "bone": "arm", "show": null, "sprites": {"g": {"path": "art/g.svg", "size": [1, 1]}}},
      {"name": "front", "bone": "root", "show": "f", "sprites": {"f": {"path": "art/f.svg", "rotation": 30, "size": [2, 1]}}}]})";
  struct Case {
    const char* y_down;
    SkeletonPlacement placement;
    Vec2 back_centre;
    float back_rotation;
    bool flip;
  };
  // The back picture sits 0.5 along an arm at (1, 0) that points up, so its centre is (1, 0.5).
  // Placed at (10, 0) with scale 2, that becomes (2, 1) plus (10, 0), or (12, 1).
  const std::vector<Case> cases = {
      {"false", {}, {1, 0.5f}, 90, false},
      {"false", {{10, 0}, 0, {2, 2}}, {12, 1}, 90, false},
      {"true", {}, {1, -0.5f}, -90, false},  // a y-down file is flipped, its pictures stay upright
      {"false", {{0, 0}, 0, {-1, 1}}, {-1, 0.5f}, 90, true},
  };
  for (const Case& c : cases) {
    std::string t = text;
    t.replace(t.find("YDOWN"), 5, c.y_down);
    SCOPED_TRACE(std::string("y_down ") + c.y_down);
    const SkeletonInstance sk(test::load(t));
    const auto list = list_sprites(sk, c.placement);
    // The slot "gone" shows null and is left out, so "front" follows "back" directly.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, "art/b.svg");
    EXPECT_EQ(list[1].slot, "front");
    expect_near(list[0].position, c.back_centre);
    // The remainder folds the difference into -180 to 180, so equal directions a full turn apart,
    // such as 270 and -90, still match.
    EXPECT_NEAR(std::remainder(list[0].rotation - c.back_rotation, 360.0f), 0, 1e-3f);
    // Both axes of each placement have the same magnitude, so the y scale serves for the whole
    // size; fabs keeps sizes positive when mirrored.
    expect_near(list[0].size, Vec2{1, 0.2f} * std::fabs(c.placement.scale.y));
    EXPECT_EQ(list[0].flip, c.flip);
    // The unit square's top edge lands where the picture's top edge belongs.
    const Vec2 top = list[0].transform.apply({0, 0.5f});
    // The picture is 0.2 high, so its top edge is 0.1 from the centre, or 0.2 at scale 2.
    EXPECT_NEAR(distance(top, list[0].position), 0.1f * std::fabs(c.placement.scale.y), kTol);
  }
}

}  // namespace
}  // namespace qv
