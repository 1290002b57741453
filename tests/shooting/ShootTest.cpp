// From touch to arrow: the level's rules on a release, taps against long presses, the rate
// limit, the arrow in flight, and the portal's fresh arrow.

#include <cmath>

#include "ShootingScene.h"
#include "platform/physics/PhysicsBody.h"

namespace qv::test {
namespace {

constexpr Vec2 kAhead{4.0f, -1.0f};

// The level lets the player shoot, and a tap is allowed (the hero has settled).
void start_level(ShootingScene& s) {
  s.gm().GameEnd = false;
  s.run(0.2);
  ASSERT_TRUE(game::QVNBeginnerView::canAIM);
}

TEST(Shoot, ReleaseWhileTheLevelHasNotStartedSpawnsNothing) {
  ShootingScene s;
  s.run(0.2);
  ASSERT_TRUE(s.gm().GameEnd);
  s.shoot_at(kAhead, 0.1);  // a tap
  s.shoot_at(kAhead, 0.5);  // a long press
  s.frames(2);
  EXPECT_TRUE(s.arrows().empty());
  EXPECT_EQ(s.gm().currentbullets, 5);
  EXPECT_EQ(s.counter(), "x 5");
  EXPECT_FALSE(s.hero().FireInProgress);
}

struct PressCase {
  const char* name;
  double hold;
  bool aims;  // the aim pose and line show before the release
};

class PressKinds : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressKinds, EitherKindOfPressShootsOneArrowAlongTheSpawnPoint) {
  const PressCase c = GetParam();
  ShootingScene s;
  start_level(s);
  s.press_at(kAhead);
  s.frames(1);
  s.run(c.hold - ShootingScene::kDt);
  EXPECT_EQ(s.model().readytoaim, c.aims);
  if (c.aims) {
    const auto& line = s.model().linerendere->points;
    EXPECT_TRUE(same_position(line[0], s.rt().find("Tarvik/vise/start")->position()));
    EXPECT_TRUE(same_position(line[1], s.rt().find("Tarvik/vise/end")->position()));
    EXPECT_EQ(s.skeleton().state()->current(2)->animation_name(), "Aim");
  }
  s.release();
  s.frames(1);
  const Vec2 along = s.rt().find("Tarvik/vise")->right();

  const auto arrows = s.arrows();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(s.gm().currentbullets, 4);
  EXPECT_EQ(s.counter(), "x 4");
  EXPECT_EQ(s.counter_picture(), "art/arrows_4.svg");
  EXPECT_TRUE(s.hero().FireInProgress);
  EXPECT_EQ(s.hero().bullet.get(), arrows[0]);
  EXPECT_FALSE(game::QVNBeginnerView::canAIM);
  const Vec2 v = arrows[0]->get_component<PhysicsBody>()->velocity();
  EXPECT_NEAR(v.x, along.x * 30.0f, 1e-3f);
  EXPECT_NEAR(v.y, along.y * 30.0f, 1e-3f);
  // After the release the line has no length again.
  s.frames(1);
  const auto& line = s.model().linerendere->points;
  EXPECT_TRUE(same_position(line[0], line[1]));
}

INSTANTIATE_TEST_SUITE_P(Shoot, PressKinds,
                         ::testing::Values(PressCase{"TapOf0_2s", 0.2, false}, PressCase{"LongPressOf0_26s", 0.26, true},
                                           PressCase{"LongPressOf1s", 1.0, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// One arrow is in flight, and it flies along the aim line `line` (its two ends, as drawn in the
// frame before the shot) from the line's start.
void expect_one_arrow_along(ShootingScene& s, const std::vector<Vec2>& line) {
  const auto arrows = s.arrows();
  ASSERT_EQ(arrows.size(), 1u);
  ASSERT_EQ(line.size(), 2u);
  const Vec2 along = (line[1] - line[0]).normalized();
  const Vec2 v = arrows[0]->get_component<PhysicsBody>()->velocity();
  EXPECT_NEAR(std::atan2(v.y, v.x) * kRadToDeg, std::atan2(along.y, along.x) * kRadToDeg, 1e-3f);
  EXPECT_TRUE(same_position(arrows[0]->position(), line[0])) << "the arrow starts off the line";
}

// How the player lets go of a long-press aim: the finger's path after the hold (one point a
// frame), and how many frames after its last move the release comes (0: in the same frame).
struct LetGoCase {
  const char* name;
  std::vector<Vec2> path;
  int frames_after;
};

class LetGo : public ::testing::TestWithParam<LetGoCase> {};

// The spawn point turns toward the finger a fraction at a time, so after a quick move it is
// still turning when the finger lifts; the arrow must take the line on screen, not a turn step
// further on.
TEST_P(LetGo, TheArrowLeavesAlongTheAimLineOnScreen) {
  const LetGoCase c = GetParam();
  ShootingScene s;
  start_level(s);
  s.press_at(kAhead);
  s.frames(1);
  s.run(0.5);
  ASSERT_TRUE(s.model().readytoaim);
  for (size_t i = 0; i < c.path.size(); ++i) {
    s.move_to(c.path[i]);
    if (i + 1 < c.path.size() || c.frames_after > 0) s.frames(1);
  }
  if (c.frames_after > 1) s.frames(c.frames_after - 1);
  const std::vector<Vec2> line = s.model().linerendere->points;  // as the last frame drew it
  ASSERT_EQ(line.size(), 2u);
  ASSERT_FALSE(same_position(line[0], line[1]));
  s.release();
  s.frames(1);
  expect_one_arrow_along(s, line);
}

INSTANTIATE_TEST_SUITE_P(
    Shoot, LetGo,
    ::testing::Values(LetGoCase{"HeldStill", {}, 0}, LetGoCase{"FlickedUpAndLetGoAFrameLater", {{2.0f, 3.0f}}, 1},
                      LetGoCase{"DraggedOverFourFramesAndLetGoWithTheLast", {{4, 0}, {3.5f, 1}, {3, 2}, {2.5f, 3}}, 0},
                      LetGoCase{"DraggedAndLetGoThreeFramesLater", {{4, 0}, {3.5f, 1}, {3, 2}}, 3}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The keys turn the aim continuously while held, so the spawn point is always a step behind;
// Space lets go of the aim inside the aim input's own step, after the spawn point has turned.
TEST(Shoot, SpaceWhileTheKeysTurnTheAimShootsAlongTheLineOnScreen) {
  SceneOptions o;
  o.aim_region_scale = 0.1f;  // the keys aim only at points on the screen the region keeps
  ShootingScene s(o);
  start_level(s);
  s.hands->next.push_back([](InputState& in) { in.key(Key::up, true); });
  s.frames(1);
  s.run(0.8);
  ASSERT_TRUE(s.model().readytoaim);
  const float before = s.rt().find("Tarvik/vise")->rotation();
  s.frames(1);
  ASSERT_NE(s.rt().find("Tarvik/vise")->rotation(), before) << "the keys no longer turn the aim";
  const std::vector<Vec2> last = s.model().linerendere->points;
  s.hands->next.push_back([](InputState& in) {
    in.key(Key::space, true);
    in.key(Key::space, false);
  });
  s.frames(1);
  expect_one_arrow_along(s, last);
}

TEST(Shoot, NothingMoreWhileAnArrowIsInFlight) {
  ShootingScene s;
  start_level(s);
  s.shoot_at(kAhead, 0.1);
  ASSERT_EQ(s.arrows().size(), 1u);
  ASSERT_TRUE(s.hero().FireInProgress);

  s.shoot_at(kAhead, 0.1);  // a tap: canAIM is off
  s.press_at(kAhead);       // a long press: StartAim refuses
  s.frames(1);
  s.run(0.5);
  EXPECT_FALSE(s.model().readytoaim);
  s.release();
  s.frames(1);
  EXPECT_EQ(s.arrows().size(), 1u);
  EXPECT_EQ(s.gm().currentbullets, 4);
  EXPECT_EQ(s.model().state, game::QVNBeginnerBodyState::Aim);

  // The flight is judged: the bow is free again and, once the hero has settled, so are taps.
  s.hero().FireInProgress = false;
  s.frames(1);
  EXPECT_EQ(s.model().state, game::QVNBeginnerBodyState::idle);
  s.run(2.5);  // release (0.35 s), then one pass of each queued loop, then focus at 40 times speed
  EXPECT_TRUE(game::QVNBeginnerView::canAIM);
  s.shoot_at(kAhead, 0.1);
  EXPECT_EQ(s.gm().currentbullets, 3);
}

TEST(Shoot, TheLastArrowShowsPictureZeroAndTheNextReleaseSpawnsNothing) {
  ShootingScene s;
  start_level(s);
  s.gm().currentbullets = 1;
  s.shoot_at(kAhead, 0.5);
  EXPECT_EQ(s.counter(), "x 0");
  EXPECT_EQ(s.counter_picture(), "art/arrows_0.svg");
  s.hero().FireInProgress = false;
  s.frames(2);
  s.shoot_at(kAhead, 0.5);
  EXPECT_EQ(s.arrows().size(), 1u);
  EXPECT_EQ(s.gm().currentbullets, 0);
}

TEST(Shoot, AMissingProjectileTemplateGivesTheArrowBack) {
  ShootingScene s;
  start_level(s);
  s.gm().bulletname = 1;  // auto-shoot, but this hero has no missile template
  s.shoot_at(kAhead, 0.5);
  EXPECT_TRUE(s.arrows().empty());
  EXPECT_EQ(s.gm().currentbullets, 5);
  EXPECT_FALSE(s.hero().FireInProgress);
  EXPECT_TRUE(s.logged("HeroTargetController on Tarvik: no projectile template for bullet type 1 in Prefabullet; no shot"));
}

TEST(Shoot, APortalsFreshArrowLeavesAlongTheExitPointAndCostsNothing) {
  ShootingScene s;
  start_level(s);
  s.shoot_at(kAhead, 0.5);
  ASSERT_TRUE(s.hero().FireInProgress);
  SceneObject* first = s.arrows().at(0);

  s.hero().reSpawnArrow(*s.rt().find("Exit"));
  SceneObject* fresh = s.hero().bullet.get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, first);
  EXPECT_TRUE(same_position(fresh->position(), {3.0f, 2.0f}));
  EXPECT_FLOAT_EQ(fresh->rotation(), 90.0f);
  const Vec2 v = fresh->get_component<PhysicsBody>()->velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_NEAR(v.y, 30.0f, 1e-3f);
  EXPECT_EQ(s.gm().currentbullets, 4);
  EXPECT_EQ(s.counter(), "x 4");
  EXPECT_TRUE(s.hero().FireInProgress);
  EXPECT_TRUE(s.logged("Scene Name  Test"));
  EXPECT_TRUE(s.logged("rotation =90"));
}

TEST(Shoot, TheClassWideFlagsSurviveASceneLoad) {
  ShootingScene s;
  start_level(s);
  s.rt().load_scene_now("Other");
  EXPECT_TRUE(game::QVNBeginnerView::canAIM);
  game::QVNBeginnerView::canAIM = false;
  s.rt().load_scene_now("Other");
  EXPECT_FALSE(game::QVNBeginnerView::canAIM);
}

}  // namespace
}  // namespace qv::test
