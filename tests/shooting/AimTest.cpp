// The finger aim: where the aim bone goes for a finger anywhere on (or off) the screen, how
// the marker and the spawn point follow it, and that the aim line drawn on screen points at the
// finger and lies on the arrow's path.

#include <cmath>

#include "ShootingScene.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"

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

struct ScreenCase {
  const char* name;
  Vec2 screen;
};

class AimLineOnScreen : public ::testing::TestWithParam<ScreenCase> {};

// The line's axis as drawn, in pixels from the top-left: a point on it and its unit direction,
// from the pixels of the line's colour (the axis of least squares through their centres).
struct PixelAxis {
  Vec2 through, along;
  int pixels = 0;
  float off(Vec2 p) const { return std::fabs((p.x - through.x) * along.y - (p.y - through.y) * along.x); }
};

PixelAxis red_axis(const FrameCapture& cap, Vec2 screen) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int y = 0; y < static_cast<int>(screen.y); ++y)
    for (int x = 0; x < static_cast<int>(screen.x); ++x) {
      const uint32_t c = cap.pixel(x, y);
      if ((c >> 16) < 200 || ((c >> 8) & 0xff) > 60 || (c & 0xff) > 60) continue;
      const double px = x + 0.5, py = y + 0.5;  // the pixel's centre
      n += 1, sx += px, sy += py, sxx += px * px, syy += py * py, sxy += px * py;
    }
  PixelAxis a;
  a.pixels = static_cast<int>(n);
  if (n < 2) return a;
  const double mx = sx / n, my = sy / n;
  const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
  const double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy);
  a.through = {static_cast<float>(mx), static_cast<float>(my)};
  a.along = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
  return a;
}

// Through the software renderer, as a player sees it: the line's pixels point at the finger's
// pixel, and the arrow the release sends starts on that axis and flies along it, whatever the
// screen's shape.
TEST_P(AimLineOnScreen, TheDrawnLinePointsAtTheFingerAndTheArrowFollowsIt) {
  const ScreenCase c = GetParam();
  SceneOptions o;
  o.aim_region_scale = 0.1f;  // the region in world units, so a finger on the screen is inside it
  ShootingScene s(o);
  s.rt().set_screen_size(c.screen);
  FrameCapture cap(s.rt(), add_drawing(s.rt()));
  ASSERT_TRUE(cap.ok()) << cap.error();
  LineVisual& line = *s.model().linerendere;
  line.set_color({1, 0, 0, 1});
  line.width = 0.08f;
  s.gm().GameEnd = false;
  s.run(0.2);

  const Vec2 finger{2.5f, 1.0f};
  s.press_at(finger);
  s.frames(1);
  s.run(0.6);
  ASSERT_TRUE(s.model().readytoaim);
  cap.capture();
  const PixelAxis axis = red_axis(cap, c.screen);
  ASSERT_GT(axis.pixels, 100) << "no aim line on screen";
  auto pixel_of = [&](Vec2 world) {
    const Vec2 p = s.camera()->world_to_screen(world, c.screen);
    return Vec2{p.x, c.screen.y - p.y};
  };
  EXPECT_LT(axis.off(pixel_of(finger)), 1.5f) << "the line misses the finger";

  s.release();
  s.frames(1);
  const auto arrows = s.arrows();
  ASSERT_EQ(arrows.size(), 1u);
  const Vec2 start = arrows[0]->position();
  const Vec2 v = arrows[0]->get_component<PhysicsBody>()->velocity().normalized();
  for (float d : {0.0f, 2.0f, 4.0f}) EXPECT_LT(axis.off(pixel_of(start + v * d)), 1.0f) << d << " units along the flight";
  const Vec2 flight = pixel_of(start + v) - pixel_of(start);
  EXPECT_LT(std::fabs(std::atan2(flight.x * axis.along.y - flight.y * axis.along.x, flight.x * axis.along.x + flight.y * axis.along.y)) * kRadToDeg,
            0.1f)
      << "the arrow flies at an angle to the line";
}

INSTANTIATE_TEST_SUITE_P(Aim, AimLineOnScreen,
                         ::testing::Values(ScreenCase{"Screen4By3", {1024, 768}}, ScreenCase{"Screen16By10", {1280, 800}},
                                           ScreenCase{"Screen16By9", {1920, 1080}}, ScreenCase{"Screen20By9", {2400, 1080}},
                                           ScreenCase{"Portrait", {720, 1280}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace qv::test
