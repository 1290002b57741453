// Enemies: one death however often they are killed, the splash chosen by the scene's place in
// the build list, and box hits handled in the frame after the physics step that noted them.

#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "objects/Alien.h"
#include "platform/render/SpriteVisual.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::Alien;
using game::GameManager;

const std::vector<std::string> kShipped = {"Grulk", "GrulkBlood", "GrulkSplash", "GrulkSplashEffect"};

std::string grulk_json(const std::string& name, Vec2 at, bool with_animator = true) {
  std::string overrides = with_animator ? "" : R"(, "overrides": [{"component": "Alien", "fields": {"Animator": null}}])";
  return R"({"template": "Grulk", "name": ")" + name + R"(", "position": )" + vec_json(at) + overrides + "}";
}

std::string level_json(const std::string& extra) {
  return "[" + level_controller_json(2) + R"(, {"include": "SoundPlayer"}, )" + extra + "]";
}

TEST(Alien, DiesOnceWhateverTheNumberOfKills) {
  struct Case {
    const char* name;
    bool animator;
    int frames_alive;  // after the first Dead(), frames of 0.02 s it is still there
  };
  // The fade waits 0.3 s; without an animator the enemy is gone at the end of the next frame.
  for (const Case c : {Case{"with its dying animation", true, 14}, Case{"without an animator", false, 0}}) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", level_json(grulk_json("Grulk", {1, 2}, c.animator))}}, kShipped);
    play.load("Level");
    auto& gm = *GameManager::m_instance.get();
    gm.bulletname = 1;
    Alien& alien = play.get<Alien>("Grulk");
    int raised = 0;
    alien.TutorialTargetEvent.add_listener([&raised] { ++raised; });
    // Killed before its first frame, as a blast in the frame it was copied would: still one death.
    alien.Dead();
    alien.Dead();
    EXPECT_EQ(raised, 2) << "raised on every call";
    EXPECT_TRUE(alien.Alreaddead());
    EXPECT_EQ(gm.bulletname, 0) << "the first death switches auto-shoot off";
    EXPECT_EQ(gm.HitedEnemies, 0) << "Dead itself counts nothing: its killers do";
    if (c.animator) {
      EXPECT_EQ(play.get<MotionPlayer>("Grulk").state(), "DeadAnimation");
      play.frames(c.frames_alive);
      ASSERT_NE(play.find("Grulk"), nullptr) << "still fading";
      gm.bulletname = 1;
      alien.Dead();
      EXPECT_EQ(raised, 3);
      EXPECT_EQ(gm.bulletname, 1) << "a later call leaves the arrow kind alone";
    }
    play.frames(2);
    EXPECT_EQ(play.find("Grulk"), nullptr);
    EXPECT_EQ(play.count_named("GrulkBlood"), 1);
    EXPECT_EQ(play.count_named("GrulkSplashEffect"), 1);
    ASSERT_NE(play.find("GrulkBlood"), nullptr);
    EXPECT_TRUE(same_position(play.find("GrulkBlood")->position(), Vec2{1.3f, 0.0f}));
  }
}

TEST(Alien, SplashFollowsTheBuildIndex) {
  struct Case {
    int build_index;
    const char* spawned;
    const char* not_spawned;
    int sorting_order;  // of the splash picture: the template's 12, plus 10 nearer the viewer
  };
  const Case cases[] = {{0, "GrulkSplashEffect", "GrulkSplash", 22},
                        {21, "GrulkSplashEffect", "GrulkSplash", 22},
                        {22, "GrulkSplash", "GrulkSplashEffect", 12},
                        {30, "GrulkSplash", "GrulkSplashEffect", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE("build index " + std::to_string(c.build_index));
    std::vector<std::pair<std::string, std::string>> scenes;
    for (int i = 0; i <= c.build_index; ++i) scenes.emplace_back("Level" + std::to_string(i + 1), level_json(grulk_json("Grulk", {-2, 1})));
    PlayFixture play(scenes, kShipped);
    play.load("Level" + std::to_string(c.build_index + 1));
    ASSERT_EQ(play.rt().active_scene_build_index(), c.build_index);
    play.get<Alien>("Grulk").Dead();
    EXPECT_EQ(play.count_named(c.not_spawned), 0);
    ASSERT_EQ(play.count_named(c.spawned), 1);
    SceneObject* splash = play.find(c.spawned);
    EXPECT_TRUE(same_position(splash->position(), Vec2{-2, 1}));
    EXPECT_EQ(splash->get_component<SpriteVisual>()->sorting_order, c.sorting_order);
  }
}

// A stand-in for a box's trigger: it notes the hit on the enemy, as boxes do, and what the
// enemy looked like at that moment.
class BoxHitProbe : public Component {
 public:
  static void describe(TypeBuilder<BoxHitProbe>&) {}
  int hits = 0;
  bool dead_when_hit = false;
  void on_trigger_begin(SceneObject& other) override {
    if (!other.compare_tag("Alien")) return;
    Alien* alien = other.get_component<Alien>();
    ++hits;
    dead_when_hit = alien->Alreaddead();
    alien->boxhit = true;
  }
};

TEST(Alien, BoxKillIsHandledInTheNextFrameAndCountedOnce) {
  // Two crates fall through the Grulk one after the other; the second arrives while it fades.
  const std::string crate = R"({"name": "CRATE", "tag": "box", "position": POS, "components": [
      {"type": "PhysicsBody", "fields": {"gravity_scale": 1}}, {"type": "BoxShape", "fields": {"size": [0.5, 0.5], "trigger": true}},
      {"type": "BoxHitProbe"}]})";
  auto crate_at = [&](const char* name, const char* pos) {
    std::string s = crate;
    s.replace(s.find("CRATE"), 5, name);
    s.replace(s.find("POS"), 3, pos);
    return s;
  };
  PlayFixture play({{"Level", level_json(grulk_json("Grulk", {0, 0}) + ", " + crate_at("CrateA", "[0, 1.5]") + ", " +
                                          crate_at("CrateB", "[0, 2.4]"))}},
                   kShipped);
  play.registry().add<BoxHitProbe>("BoxHitProbe");
  play.load("Level");
  auto& gm = *GameManager::m_instance.get();
  gm.currentbullets = 0;  // every verdict on a living enemy is a loss, logged once per verify
  const Alien& alien = play.get<Alien>("Grulk");
  const auto& first = play.get<BoxHitProbe>("CrateA");
  const auto& second = play.get<BoxHitProbe>("CrateB");
  while (first.hits == 0 && play.rt().time() < 2.0) play.frames(1);
  ASSERT_EQ(first.hits, 1);
  EXPECT_FALSE(first.dead_when_hit) << "the box only notes the hit";
  EXPECT_TRUE(alien.Alreaddead()) << "handled in the frame steps after that physics step";
  EXPECT_FALSE(alien.boxhit);
  EXPECT_EQ(gm.HitedEnemies, 1);
  EXPECT_EQ(play.plays("die", "SoundPlayer/Effects"), 1);
  EXPECT_EQ(play.lines("_no_losstime ="), 1);
  while (second.hits == 0 && play.rt().time() < 2.0) play.frames(1);
  ASSERT_EQ(second.hits, 1);
  ASSERT_NE(play.find("Grulk"), nullptr) << "the second crate came while it faded";
  EXPECT_EQ(gm.HitedEnemies, 1) << "a dying enemy is not counted again";
  EXPECT_EQ(play.plays("die", "SoundPlayer/Effects"), 2);
  EXPECT_EQ(play.lines("_no_losstime ="), 1 + 0 + 1) << "each box hit has the level judged";
}

}  // namespace
}  // namespace qv::test
