// The pointing element of a tutorial: its pivot lands on the screen point of its target, on
// screens of any shape and when it starts hidden inside a panel; a world element simply moves.

#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "platform/render/UiLayout.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

// The pointer sits under a panel that is itself offset and scaled by 1.5, and has its own scale of
// 0.5, so placing it correctly means accounting for each parent transform. WorldMarker carries the
// same component without a UiFrame, which makes it the world case.
std::string pointer_scene(bool panel_shown) {
  return std::string(R"([
    {"name": "Main Camera", "position": [1, 0.5], "components": [{"type": "Camera", "fields": {"size": 5}}]},
    {"name": "Grulk", "position": [4, -3]},
    {"name": "Canvas", "components": [{"type": "UiLayer", "fields": {"reference_size": [1920, 1080], "match": 0.5}}], "children": [
      {"name": "Panel", "active": )") + (panel_shown ? "true" : "false") + R"(, "position": [-200, 100], "scale": [1.5, 1.5],
       "components": [{"type": "UiFrame", "fields": {"anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "size": [600, 200]}}],
       "children": [
        {"name": "Hand", "position": [30, 40], "scale": [0.5, 0.5], "components": [
          {"type": "UiFrame", "fields": {"size": [100, 124], "pivot": [0.41, -0.45]}},
          {"type": "Tutorialtargetposition", "fields": {"target": "/Grulk"}}]}]}]},
    {"name": "WorldMarker", "components": [{"type": "Tutorialtargetposition", "fields": {"target": "/Grulk"}}]}
  ])";
}

// Finds the laid-out rectangle of the object and takes the point at the pivot fractions. The
// factors 0.41 and -0.45 repeat the Hand's pivot in pointer_scene and must change with it; the
// negative one puts the point outside the rectangle. A missing item records a failure and returns
// a zero point, so the caller runs on.
Vec2 pivot_on_screen(Runtime& rt, const std::string& path) {
  const SceneObject* o = rt.find(path);
  for (const UiItem& item : UiLayout::build(rt, rt.screen_size()))
    if (item.object == o) return {item.rect.x0 + 0.41f * item.rect.width(), item.rect.y0 - 0.45f * item.rect.height()};
  ADD_FAILURE() << path << " is not laid out";
  return {};
}

TEST(Tutorialtargetposition, ThePivotLandsOnTheTargetsScreenPoint) {
  struct Case {
    const char* name;
    Vec2 screen;
    bool panel_shown;
  };
  // Wide equals the layer's reference size, Narrow has another aspect ratio, and ShownLater also
  // starts with the panel inactive.
  for (const Case c : {Case{"Wide", {1920, 1080}, true}, Case{"Narrow", {1024, 768}, true}, Case{"ShownLater", {2400, 1080}, false}}) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", pointer_scene(c.panel_shown)}}, {});
    play.rt().set_screen_size(c.screen);
    play.load("Level");
    play.frames(1);
    // One frame has already run with the panel hidden, so placement has to happen in the frame
    // after it is shown.
    if (!c.panel_shown) {
      play.find_path("Canvas/Panel")->set_active(true);
      play.frames(1);
    }
    const Vec2 want = Camera::main_camera(play.rt())->world_to_screen({4, -3}, c.screen);
    const Vec2 got = pivot_on_screen(play.rt(), "Canvas/Panel/Hand");
    EXPECT_NEAR(got.x, want.x, 0.5f);
    EXPECT_NEAR(got.y, want.y, 0.5f);
    EXPECT_TRUE(same_position(play.find("WorldMarker")->position(), {4, -3}));

    // Placed once: it stays when the target moves.
    play.find("Grulk")->set_position({-2, 1});
    // Two more frames would expose a component that keeps following its target.
    play.frames(2);
    const Vec2 still = pivot_on_screen(play.rt(), "Canvas/Panel/Hand");
    EXPECT_NEAR(still.x, want.x, 0.5f);
    EXPECT_NEAR(still.y, want.y, 0.5f);
  }
}

TEST(Tutorialtargetposition, WithoutATargetTheElementStaysAndSaysSo) {
  PlayFixture play({{"Level", R"([{"name": "Canvas", "components": [{"type": "UiLayer"}], "children": [
      {"name": "Hand", "position": [12, 34], "components": [{"type": "UiFrame"}, {"type": "Tutorialtargetposition"}]}]}])"}}, {});
  play.load("Level");
  play.frames(1);
  EXPECT_TRUE(same_position(play.find("Canvas/Hand")->local_position(), {12, 34}));
  // The count of exactly 1 also rules out a repeated message.
  EXPECT_EQ(play.lines("Tutorialtargetposition on \"Canvas/Hand\": no target"), 1);
}

}  // namespace
}  // namespace qv::test
