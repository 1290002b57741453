/*
 * Samples one animation's rotate, move and sprite tracks at a table of times, from before the
 * first key to past the last, against hand-worked values.
 */
#include <vector>

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "platform/skeleton/Animation.h"

namespace qv {
namespace {

TEST(Animation, SamplesKeysLinearlySteppedAndBeyondTheEnds) {
  const auto data = test::load(R"({"version": 1, "bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "show": null, "sprites": {"a": {"path": "art/a.svg", "size": [1, 1]}}}],
    "animations": {"k": {"duration": 4,
      "bones": {"root": {"rotate": [{"time": 1, "angle": 10}, {"time": 2, "angle": 30, "stepped": true}, {"time": 3, "angle": -30}],
                         "move": [{"time": 0, "offset": [0, 0]}, {"time": 2, "offset": [4, -2]}]}},
      "slots": {"s": [{"time": 1, "show": "a"}, {"time": 3, "show": null}]}}}})");
  // Dereferenced unchecked because the text above defines "k"; the track lookups go by bone or
  // slot index, and 0 is the only one here.
  const Animation& k = *data->find_animation("k");
  const auto& angles = k.rotate_track(0)->keys;
  const auto& offsets = k.move_track(0)->keys;
  const auto& sprites = k.sprite_track(0)->keys;

  struct Case {
    float time;
    float angle;
    Vec2 offset;
    // Three outcomes are kept apart: nullopt while no key has been reached, -1 once a key shows
    // null, otherwise the sprite's index, 0 for "a".
    std::optional<int> sprite;
  };
  // At 1.5 the angle is halfway from 10 to 30, so 20, and the offset is three quarters of the way
  // to (4, -2), so (3, -1.5).
  const std::vector<Case> cases = {
      {0.0f, 10, {0, 0}, std::nullopt},  // before the first key: its value holds, no switch yet
      {1.0f, 10, {2, -1}, 0},
      {1.5f, 20, {3, -1.5f}, 0},
      {2.5f, 30, {4, -2}, 0},            // stepped: held until the next key
      {3.0f, -30, {4, -2}, -1},
      {4.0f, -30, {4, -2}, -1},          // after the last key: its value holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(Animation::angle_at(angles, c.time), c.angle, 1e-4f);
    const Vec2 o = Animation::offset_at(offsets, c.time);
    EXPECT_NEAR(o.x, c.offset.x, 1e-4f);
    EXPECT_NEAR(o.y, c.offset.y, 1e-4f);
    EXPECT_EQ(Animation::sprite_at(sprites, c.time), c.sprite);
  }
  // Only bone 0 exists, so an index without a track gives null rather than an empty track.
  EXPECT_EQ(k.rotate_track(5), nullptr);
}

}  // namespace
}  // namespace qv
