// The main camera's mapping as the runner's timeline uses it.

#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/input/CameraMapping.h"
#include "support/TempContent.h"

namespace qv {
namespace {

struct Rig {
  test::TempContent content;
  TypeRegistry registry;
  DebugLog log;
  // Built from the members above it, and the runtime from this one, so the declaration order must
  // stay.
  ContentLibrary library{registry, content.dir()};
  Runtime rt{library, log};
};

TEST(CameraMapping, MapsThroughTheMainCameraAndTheScreenSize) {
  Rig rig;
  rig.rt.set_screen_size({1000, 500});
  EXPECT_FALSE(camera_world_to_screen(rig.rt, {0, 0})) << "no camera yet";
  SceneObject& o = rig.rt.create_object("Main Camera");
  o.set_position({2, 1});
  rig.rt.add_component<Camera>(o).size = 5;
  const auto centre = camera_world_to_screen(rig.rt, {2, 1});
  ASSERT_TRUE(centre);
  EXPECT_EQ(*centre, Vec2(500, 250));
  // Size is half the view's height: 5 makes 500 pixels cover 10 units, or 50 pixels a unit. The
  // 1000-pixel width then covers 20 units, so 10 right and 5 up from the camera is the screen's
  // top-right corner.
  const auto top_right = camera_world_to_screen(rig.rt, {2 + 10, 1 + 5});
  ASSERT_TRUE(top_right);
  EXPECT_NEAR(top_right->x, 1000, 1e-3);
  EXPECT_NEAR(top_right->y, 500, 1e-3);
  const auto back = camera_screen_to_world(rig.rt, *top_right);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, 12, 1e-4);
  EXPECT_NEAR(back->y, 6, 1e-4);
  rig.rt.set_screen_size({0, 0});
  EXPECT_FALSE(camera_world_to_screen(rig.rt, {2, 1})) << "no screen, no mapping";
}

}  // namespace
}  // namespace qv
