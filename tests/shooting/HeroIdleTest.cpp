// The hero idles between shots: standing ready in Level2 he breathes and looks about (his head
// moves), stops the moment he aims, and starts again once the arrow is done; the bow, the
// arrow's spawn point and the aim follow exactly the course they take without the idle, and
// with reduced motion he stands still.

#include <cstdlib>

#include "ShootingScene.h"
#include "platform/store/PreferenceStore.h"
#include "shooting/HeroIdle.h"

namespace qv::test {
namespace {

struct Sample {
  double t;
  bool idling;
  Vec2 arrow, vise, head;
};

// Level2 with an aimed shot (pressed at 6 s, aiming from half a second on, let go at 7.2 s),
// sampled every frame to 12 s.
std::vector<Sample> play(bool idle_on, bool reduced) {
  game::SessionOptions so;
  so.content_dir = QV_SOURCE_DIR "/content";
  so.echo_log = false;
  const auto events = nlohmann::json::parse(R"({"events": [{"t": 6.0, "pointer": "down", "world": [3, 1.5]},
                                                          {"t": 6.7, "pointer": "move", "world": [4, 2.5]},
                                                          {"t": 7.2, "pointer": "up"}]})");
  so.timeline = InputTimeline::parse(events, "idle test");
  game::GameSession session(std::move(so));
  if (reduced) session.prefs().set_text("REDUCED_MOTION", "ON");
  Runtime& rt = session.runtime();
  rt.load_scene_now("Level2");
  // The hero the level shows (the chooser hides the other two).
  auto* idle = rt.find_first<game::HeroIdle>();
  EXPECT_NE(idle, nullptr);
  SkeletonActor* skeleton = idle ? idle->skeletonAnimation.get() : nullptr;
  EXPECT_NE(skeleton, nullptr);
  if (!idle || !skeleton) return {};
  SceneObject& body = skeleton->object();
  idle->set_enabled(idle_on);
  const SceneObject* vise = rt.find_path(body.path() + "/vise");
  std::vector<Sample> out;
  while (rt.unscaled_time() < 12.0) {
    rt.run_frame(1.0 / 60.0);
    out.push_back({rt.unscaled_time(), idle->idling(), skeleton->bone_world_position(*skeleton->find_bone("arrow")), vise->position(),
                   skeleton->bone_world_position(*skeleton->find_bone("head"))});
  }
  return out;
}

bool idling_at(const std::vector<Sample>& s, double t) {
  for (const Sample& x : s)
    if (x.t >= t) return x.idling;
  return false;
}

TEST(HeroIdle, HeBreathesBetweenShotsAndNeverMovesTheBowOrTheAim) {
  const auto with = play(true, false), without = play(false, false), still = play(true, true);
  ASSERT_EQ(with.size(), without.size());
  ASSERT_FALSE(with.empty());
  EXPECT_TRUE(idling_at(with, 5.9)) << "ready before the shot";
  EXPECT_FALSE(idling_at(with, 6.8)) << "aiming";
  EXPECT_FALSE(idling_at(with, 7.4)) << "the arrow in flight";
  EXPECT_TRUE(idling_at(with, 11.9)) << "ready again after the shot";
  float head_moved = 0.0f;
  for (size_t i = 0; i < with.size(); ++i) {
    EXPECT_TRUE(with[i].arrow == without[i].arrow) << "the arrow bone moved at " << with[i].t;
    EXPECT_TRUE(with[i].vise == without[i].vise) << "the spawn point or the aim moved at " << with[i].t;
    head_moved = std::max(head_moved, (with[i].head - without[i].head).length());
  }
  EXPECT_GT(head_moved, 0.01f) << "his head never moved";
  for (const Sample& s : still) EXPECT_FALSE(s.idling) << "reduced motion, at " << s.t;
}

}  // namespace
}  // namespace qv::test
