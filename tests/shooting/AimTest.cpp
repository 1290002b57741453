// The finger aim: where the aim bone goes for a finger anywhere on (or off) the screen, and how
// the marker and the spawn point follow it.

#include <cmath>

#include "ShootingScene.h"

namespace qv::test {
namespace {

struct RegionCase {
  const char* name;
  float skeleton_scale;
  float region_scale;
  Vec2 finger_units;  // the finger, in skeleton units from the hero's root
  Vec2 bone;          // the aim bone's local position
};

class AimRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(AimRegion, TheAimBoneStaysInsideTheRegionInFrontOfTheHero) {
  const RegionCase c = GetParam();
  SceneOptions o;
  o.skeleton_scale = c.skeleton_scale;
  o.aim_region_scale = c.region_scale;
  o.hero_position = {0.0f, 0.0f};
  ShootingScene s(o);
  s.frames(1);
  // Skeleton units are world units times the skeleton's scale away from the root.
  s.move_to(c.finger_units * c.skeleton_scale);
  s.frames(1);
  const Vec2 bone = s.skeleton().find_bone("aim")->local_position();
  EXPECT_NEAR(bone.x, c.bone.x, 2e-3f);
  EXPECT_NEAR(bone.y, c.bone.y, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Aim, AimRegion,
    ::testing::Values(RegionCase{"AboveAndBehind", 1, 1, {-100, 100}, {-6, 66}},
                      RegionCase{"BelowTheFeet", 1, 1, {0, -50}, {24, -12}},
                      RegionCase{"OnTheSlantingEdge", 1, 1, {0, 13}, {(162.0f - 78.0f) / 13.0f + 12.0f, 13}},
                      RegionCase{"FarAhead", 1, 1, {900, 20}, {500, 20}},
                      RegionCase{"InsideIsLeftAlone", 1, 1, {100, 30}, {100, 30}},
                      RegionCase{"ABiggerSkeletonDividesTheWorldByItsScale", 2, 1, {-100, 100}, {-6, 66}},
                      RegionCase{"ARegionInWorldUnits", 1, 0.1f, {-10, 10}, {-0.6f, 6.6f}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Aim, TheMarkerSitsOnTheAimBoneAndTheSpawnPointTurnsTowardIt) {
  ShootingScene s;
  const Vec2 finger = s.hero_object().position() + Vec2{30.0f, 20.0f};
  s.move_to(finger);
  s.frames(1);
  SceneObject& vise = *s.rt().find("Tarvik/vise");
  const float first = vise.rotation();
  s.run(0.5);

  SkeletonActor& sk = s.skeleton();
  const Vec2 aim = sk.bone_world_position(*sk.find_bone("aim"));
  EXPECT_TRUE(same_position(s.rt().find("Tarvik/target")->position(), aim));
  EXPECT_TRUE(same_position(vise.position(), sk.bone_world_position(*sk.find_bone("arrow"))));
  const Vec2 to = aim - vise.position();
  const float goal = std::atan2(to.y, to.x) * kRadToDeg;
  // It lags at first (a fraction of 20 × the frame's duration per frame) and then settles.
  EXPECT_LT(std::fabs(first), std::fabs(goal) * 0.5f);
  EXPECT_NEAR(vise.rotation(), goal, 0.01f);
}

TEST(Aim, ThePointerIsFollowedWhetherPressedOrNot) {
  ShootingScene s;
  const Vec2 root = s.hero_object().position();
  for (Vec2 units : {Vec2{40, 10}, Vec2{60, 30}}) {
    s.move_to(root + units);
    s.frames(1);
    const Vec2 bone = s.skeleton().find_bone("aim")->local_position();
    EXPECT_NEAR(bone.x, units.x, 1e-3f);
    EXPECT_NEAR(bone.y, units.y, 1e-3f);
  }
}

}  // namespace
}  // namespace qv::test
