/*
 * Loads a scene whose camera of size 5 sits at (2, 1), then maps pixels to world points and back
 * for several screen shapes.
 */
#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "support/TempContent.h"

namespace qv {
namespace {

TEST(Camera, MapsScreenToWorldForAnyScreenShapeKeepingTheHeight) {
  test::TempContent content;
  content.scenes({{"S", R"([{"name": "Cam", "position": [2, 1], "components": [{"type": "Camera", "fields": {"size": 5}}]}])"}});
  TypeRegistry reg;
  register_engine_types(reg);
  DebugLog log;
  log.set_echo(false);
  ContentLibrary lib(reg, content.dir());
  Runtime rt(lib, log);
  rt.load_scene_now("S");
  const Camera* cam = Camera::main_camera(rt);
  ASSERT_NE(cam, nullptr);
  struct Case {
    Vec2 screen, pixel, world;
  };
  // Size is half the visible height, so y runs from 1 - 5 = -4 to 1 + 5 = 6 on every screen. Half
  // the width is 5 * width / height: about 8.89 at 1920x1080, which puts the left edge at 2 - 8.89
  // = -6.89, but 6.67 at 1024x768. Pixel (0, 0) is the bottom-left corner.
  for (const Case& c : {Case{{1920, 1080}, {960, 540}, {2, 1}},            // centre
                        Case{{1920, 1080}, {960, 1080}, {2, 6}},           // top edge: size units up
                        Case{{1920, 1080}, {0, 0}, {2 - 5 * 16.0f / 9, -4}},  // bottom-left corner
                        Case{{1024, 768}, {1024, 384}, {2 + 5 * 4.0f / 3, 1}},  // 4:3 sees less at the sides
                        Case{{2436, 1125}, {2436, 1125}, {2 + 5 * 2436.0f / 1125, 6}}}) {
    const Vec2 w = cam->screen_to_world(c.pixel, c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-3f);
    EXPECT_NEAR(w.y, c.world.y, 1e-3f);
    const Vec2 back = cam->world_to_screen(w, c.screen);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
  }
}

}  // namespace
}  // namespace qv
