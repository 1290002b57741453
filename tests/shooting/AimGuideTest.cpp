// The aim guide's path on tiny scenes with real physics: it stops where the arrow's circle first
// touches a wall and shows the rebound's stub, stops without a stub at what ends a flight, ignores
// triggers, and is drawn only while aiming with "AIM_GUIDE" on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/LineVisual.h"
#include "shooting/AimGuide.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

constexpr float kRadius = 0.12f;

std::string guide_scene(const std::string& extra) {
  return R"([{"name": "Bow", "components": [
      {"type": "AimGuide", "fields": {"from": "Bow", "guide_line": "Guide", "arrow_radius": 0.12, "stub_length": 1.5}}]},
    {"name": "Guide", "components": [{"type": "LineVisual"}]})" +
         extra + "]";
}

struct PathCase {
  const char* name;
  std::string extra;
  float angle;         // degrees of the shot
  size_t points;       // start, touch, stub end
  Vec2 touch;          // where the arrow's centre first touches
};

TEST(AimGuide, ThePathStopsWhereTheArrowFirstTouchesAndReboundsOffWalls) {
  const float t30 = std::tan(30.0f * 3.14159265f / 180.0f);
  const float wall_face = 5.0f - 0.25f;  // the wall's near face
  const PathCase cases[] = {
      {"straight at a wall", "," + wall_json("Wall", {5, 0}, {0.5f, 20}), 0, 3, {wall_face - kRadius, 0}},
      {"up at 30 degrees", "," + wall_json("Wall", {5, 0}, {0.5f, 20}), 30, 3, {wall_face - kRadius, (wall_face - kRadius) * t30}},
      {"a box ends the flight", "," + wall_json("Crate", {3, 0}, {1, 1}, "box") + "," + wall_json("Wall", {5, 0}, {0.5f, 20}), 0, 2,
       {2.5f - kRadius, 0}},
      {"a trigger is flown through",
       R"(, {"name": "Ghost", "position": [2, 0], "components": [{"type": "BoxShape", "fields": {"size": [1, 1], "trigger": true}}]},)" +
           wall_json("Wall", {5, 0}, {0.5f, 20}),
       0, 3, {wall_face - kRadius, 0}},
  };
  for (const PathCase& c : cases) {
    PlayFixture f({{"Range", guide_scene(c.extra)}}, {});
    f.load("Range");
    f.frames(1);
    const float rad = c.angle * 3.14159265f / 180.0f;
    const Vec2 dir{std::cos(rad), std::sin(rad)};
    const auto path = f.get<game::AimGuide>("Bow").guide_path({0, 0}, dir);
    ASSERT_EQ(path.size(), c.points) << c.name;
    // Within the physics world's collision skin (a hundredth of a unit on every box).
    EXPECT_NEAR(path[1].x, c.touch.x, 0.02f) << c.name;
    EXPECT_NEAR(path[1].y, c.touch.y, 0.02f) << c.name;
    if (c.points == 3) {
      // The stub leaves the wall mirrored: back toward the bow, still climbing as the shot did.
      const Vec2 stub = path[2] - path[1];
      EXPECT_NEAR(stub.length(), 1.5f, 0.05f) << c.name;
      EXPECT_NEAR(stub.x / stub.length(), -dir.x, 0.01f) << c.name;
      EXPECT_NEAR(stub.y / stub.length(), dir.y, 0.01f) << c.name;
    }
  }
}

TEST(AimGuide, IsDrawnOnlyWhileAimingWithTheSettingOn) {
  for (const char* setting : {"ON", "OFF", ""}) {
    PlayFixture f({{"Range", guide_scene("," + level_controller_json(1) + "," + wall_json("Wall", {5, 0}, {0.5f, 20}))}}, {});
    f.prefs().set_text("AIM_GUIDE", setting);
    f.load("Range");
    auto& line = f.get<LineVisual>("Guide");
    f.frames(2);
    EXPECT_TRUE(line.points.empty()) << setting << ": nothing while not aiming";
    f.rt().input().press({100, 100});
    f.frames(3);
    EXPECT_EQ(line.points.size(), std::string(setting) == "ON" ? 3u : 0u) << setting;
    f.rt().input().release();
    f.frames(2);
    EXPECT_TRUE(line.points.empty()) << setting << ": gone with the release";
  }
}

}  // namespace
}  // namespace qv::test
