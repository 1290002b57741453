#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SpriteDraw.h"

namespace qv {
namespace {

std::filesystem::path content_dir() {
  if (const char* dir = std::getenv("QV_CONTENT_DIR")) return dir;
  return std::filesystem::path(QV_SOURCE_DIR) / "content";
}

std::shared_ptr<const SkeletonData> hero() {
  static const auto data = SkeletonData::load_file(content_dir() / "skeletons/hero.json", "content/skeletons/hero.json");
  return data;
}

TEST(HeroSkeleton, HasWhatTheAimingCodeAndTheViewUse) {
  const auto data = hero();
  for (const char* name : {"Aim", "focus", "idle", "release", "idlenormal", "releasAim"})
    EXPECT_NE(data->find_animation(name), nullptr) << name;

  // The aim bone's local position is set in skeleton units: it must hang from an unmoved root.
  const int aim = data->find_bone("aim");
  ASSERT_GE(aim, 0);
  ASSERT_GE(data->find_bone("arrow"), 0);
  const BoneData& root = data->bones()[static_cast<std::size_t>(data->bones()[static_cast<std::size_t>(aim)].parent)];
  EXPECT_EQ(root.parent, -1);
  EXPECT_EQ(root.position, Vec2{});
  EXPECT_EQ(root.rotation, 0.0f);
  EXPECT_EQ(data->scale(), (Vec2{1, 1}));
  EXPECT_FALSE(data->y_down());

  SkeletonInstance sk(data);
  float low = 1e9f, high = -1e9f;
  for (const SpriteDraw& d : list_sprites(sk)) {
    EXPECT_TRUE(std::filesystem::is_regular_file(content_dir() / std::string(d.path))) << d.path;
    for (const Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
      low = std::min(low, d.transform.apply(corner).y);
      high = std::max(high, d.transform.apply(corner).y);
    }
  }
  EXPECT_NEAR(low, 0.0f, 0.1f);  // feet on the root
  EXPECT_NEAR(high - low, 2.2f, 0.15f);
}

TEST(HeroSkeleton, TheArrowPointsAtTheAimBoneAcrossTheAimRegion) {
  // Corners and edges of the region the hero controller clamps the aim bone to.
  const std::vector<Vec2> aims = {{-6, 66}, {24, -12}, {500, -12}, {500, 66}, {24.46f, 0}, {18.46f, 13}, {500, 20}};
  for (const char* pose : {"", "Aim", "release", "idle"}) {
    for (const Vec2 a : aims) {
      SCOPED_TRACE(std::string(pose) + " aim " + std::to_string(a.x) + "," + std::to_string(a.y));
      SkeletonInstance sk(hero());
      AnimationState state(hero());
      if (*pose) state.play(2, pose, true);
      state.update(0.1f);
      state.apply(sk);
      sk.find_bone("aim")->set_local_position(a);
      sk.update_world();
      const Affine2& arrow = sk.find_bone("arrow")->world_transform();
      EXPECT_LT(test::angle_between(arrow.x_axis(), sk.find_bone("aim")->world_position() - arrow.origin()), 0.1f);
    }
  }
}

// The view's animation calls, made the way the aim view makes them.
struct HeroView {
  std::shared_ptr<const SkeletonData> data = hero();
  SkeletonInstance skeleton{data};
  AnimationState state{data};
  bool can_aim = false;
  float clock = 0;

  PlayEntry* entry(PlayEntry* e) {
    if (e) e->set_sprite_switch_at(1);
    return e;
  }
  void start_aim() { entry(state.play(2, "Aim", true)); }
  void shoot(bool arrow_spawned) {
    can_aim = false;
    entry(state.play(2, "release", false));
    entry(state.play(1, "releasAim", false));
    entry(state.queue_fade_out(1, 0.5f, 0.1f));
    if (arrow_spawned) {
      entry(state.queue(2, "idlenormal", true, 0));
      entry(state.queue(2, "idle", true, 0));
    }
  }
  void back_to_idle() {
    can_aim = false;
    PlayEntry* focus = entry(state.queue(2, "focus", false, 0));
    focus->set_time_scale(40);
    focus->set_on_complete([this](int, const std::string&) { can_aim = true; });
    entry(state.queue_fade_out(3, 0.5f, 0.1f));
  }
  void frames(float seconds, const std::function<void()>& each = {}) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      if (each) each();
      state.update(1.0f / 60);
      state.apply(skeleton);
      skeleton.update_world();
      clock += 1.0f / 60;
    }
  }
  std::string on(int track) const {
    const PlayEntry* e = state.current(track);
    return !e ? "(empty)" : e->is_fade_out() ? "(fade)" : e->animation_name();
  }
  bool arrow_on_string() const { return skeleton.shown_sprite(data->find_slot("arrow_nocked")) >= 0; }
};

TEST(HeroSkeleton, ShotCycleOfTheAimView) {
  HeroView v;
  v.back_to_idle();  // level start: the first change to idle
  v.frames(2.0f / 60);
  EXPECT_TRUE(v.can_aim);  // focus at 40× is over within two frames

  v.frames(0.5f, [&] { v.start_aim(); });  // a long press restarts Aim every frame
  EXPECT_EQ(v.on(2), "Aim");
  EXPECT_TRUE(v.arrow_on_string());

  v.shoot(true);
  EXPECT_FALSE(v.can_aim);
  v.frames(0.1f);
  EXPECT_EQ(v.on(2), "release");
  EXPECT_FALSE(v.arrow_on_string());
  v.frames(0.3f);
  EXPECT_EQ(v.on(2), "idlenormal");
  EXPECT_EQ(v.on(1), "(fade)");
  v.frames(0.3f);
  EXPECT_EQ(v.on(1), "(empty)");  // releasAim faded out 0.1 + 0.5 s after the shot
  v.frames(0.3f);
  EXPECT_EQ(v.on(2), "idle");  // one pass of idlenormal after release's 0.35 s
  EXPECT_TRUE(v.arrow_on_string());

  // The arrow's flight is judged 1.5 s after the shot. Focus waits for the end of idle's first
  // pass, 0.35 + 0.6 + 1.2 s after the shot, and then completes at once.
  v.frames(0.5f);
  v.back_to_idle();
  v.frames(0.5f);
  EXPECT_FALSE(v.can_aim);
  v.frames(0.2f);
  EXPECT_TRUE(v.can_aim);
  EXPECT_EQ(v.on(2), "focus");
}

TEST(HeroSkeleton, ALongPressWhileFocusIsQueuedKeepsTapsDisabled) {
  HeroView v;
  v.back_to_idle();
  v.frames(0.1f);
  v.shoot(true);
  v.frames(1.0f);
  v.back_to_idle();  // focus queued behind idlenormal and idle
  v.frames(0.1f, [&] { v.start_aim(); });
  v.frames(5.0f);
  EXPECT_FALSE(v.can_aim);  // Aim discarded the queued focus, whose completion never comes
  EXPECT_EQ(v.on(2), "Aim");
}

TEST(HeroSkeleton, AShotThatSpawnsNothingHoldsTheRelease) {
  HeroView v;
  v.back_to_idle();
  v.frames(0.1f);
  v.shoot(false);
  v.frames(3.0f);
  EXPECT_EQ(v.on(2), "release");
  EXPECT_FALSE(v.can_aim);
}

}  // namespace
}  // namespace qv
