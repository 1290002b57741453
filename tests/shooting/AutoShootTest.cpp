// The auto-shoot mode: the hero aims at the selected enemy, and each shot is a missile dropped
// below the spawn point without a push.

#include "ShootingScene.h"
#include "platform/physics/PhysicsBody.h"
#include "shooting/AutoShootSelection.h"

namespace qv::test {
namespace {

// Checks how the hero's aim, target marker and shot follow an enemy selection that the test sets
// by hand. The fake selector sits on a scene object, and a test changes its index, runs frames and
// reads back the aim bone and the marker. The shot test first clears GameEnd, because a release
// spawns nothing while it is set. The last test covers which hero controller is current when two
// exist.
class FakeSelector final : public game::AutoShootSelection {
 public:
  std::vector<ObjectRef> enemies;
  int index = 0;
  const std::vector<ObjectRef>& enemy_list() const override { return enemies; }
  int selected_index() const override { return index; }
};

struct AutoShootScene : ShootingScene {
  AutoShootScene() : ShootingScene(with_missile()) {
    SceneObject& o = rt().create_object("AutoShoot");
    selector = &rt().add_component<FakeSelector>(o);
    for (Vec2 at : {Vec2{4, 1}, Vec2{6, -2}}) {
      SceneObject& enemy = rt().create_object("Grulk");
      enemy.set_position(at);
      selector->enemies.emplace_back(&enemy);
    }
    // The scene already lists Arrow at index 0, so the missile lands at index 1, the value given
    // to bulletname.
    hero().Prefabullet.push_back(TemplateRef{"Missile"});
    gm().bulletname = 1;
  }
  // Static because its result is the base constructor's argument, computed before this object's
  // own members exist; the base writes the templates to disk before it loads the scene.
  static SceneOptions with_missile() {
    SceneOptions o;
    o.templates.emplace_back("Missile", R"({"objects": [{"name": "Missile", "tag": "ARROWS",
        "components": [{"type": "PhysicsBody", "fields": {"gravity_scale": 0}}]}]})");
    return o;
  }
  Vec2 aim_bone() { return skeleton().find_bone("aim")->local_position(); }
  FakeSelector* selector = nullptr;
};

TEST(AutoShoot, TheHeroAimsAtTheSelectedEnemyWithoutTheRegion) {
  AutoShootScene s;
  s.move_to({-20.0f, 20.0f});  // the finger no longer steers
  for (int index : {0, 1}) {
    s.selector->index = index;
    s.frames(1);
    const Vec2 enemy = s.selector->enemies[static_cast<size_t>(index)]->position();
    EXPECT_TRUE(same_position(s.rt().find("Tarvik/target")->position(), enemy));
    const Vec2 units = enemy - s.hero_object().position();
    // The bone's parent sits at the origin and the scale is 1. With the hero at (-6, -3), the
    // enemy at (4, 1) gives units (10, 4) and a bone at (20, -6).
    EXPECT_NEAR(s.aim_bone().x, units.x + 10.0f, 1e-4f);
    EXPECT_NEAR(s.aim_bone().y, units.y - 10.0f, 1e-4f);
  }
}

TEST(AutoShoot, NoSelectionLeavesTheAimAsItWas) {
  AutoShootScene s;
  s.frames(1);
  const Vec2 before = s.aim_bone();
  const Vec2 marker = s.rt().find("Tarvik/target")->position();
  s.selector->index = 5;  // past the end of the list
  s.frames(2);
  EXPECT_TRUE(same_position(s.aim_bone(), before));
  // Now there is no selector at all, a different case from a bad index; s.selector must not be
  // used after this.
  s.rt().remove(*s.rt().find("AutoShoot"));
  s.frames(2);
  EXPECT_TRUE(same_position(s.aim_bone(), before));
  EXPECT_TRUE(same_position(s.rt().find("Tarvik/target")->position(), marker));
}

TEST(AutoShoot, AShotIsAMissileBelowTheSpawnPointAndCostsAnArrow) {
  AutoShootScene s;
  s.gm().GameEnd = false;
  s.run(0.2);
  // Read before the shot, while index 0 already holds the aim on the enemy at (4, 1).
  const Vec2 vise = s.rt().find("Tarvik/vise")->position();
  s.shoot_at({4.0f, 1.0f}, 0.5);
  SceneObject* missile = s.hero().bullet.get();
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(missile->name(), "Missile");
  EXPECT_TRUE(same_position(missile->position(), vise - Vec2{0.0f, 1.0f}));
  EXPECT_TRUE(same_position(missile->get_component<PhysicsBody>()->velocity(), {0.0f, 0.0f}));
  EXPECT_EQ(s.gm().currentbullets, 4);
  EXPECT_TRUE(s.hero().FireInProgress);
}

TEST(HeroChoice, TheControllerOfTheHeroShownIsTheCurrentOne) {
  ShootingScene s;
  SceneObject& pemla = s.rt().create_object("Pemla");
  auto& other = s.rt().add_component<game::HeroTargetController>(pemla);
  // The controller added last takes over as the current one.
  EXPECT_EQ(game::HeroTargetController::m_instance.get(), &other);
  // The chooser hides the hero created last: the one still shown takes over.
  pemla.set_active(false);
  EXPECT_EQ(game::HeroTargetController::m_instance.get(), s.rt().find("Tarvik")->get_component<game::HeroTargetController>());
  pemla.set_active(true);
  EXPECT_EQ(game::HeroTargetController::m_instance.get(), &other);
}

}  // namespace
}  // namespace qv::test
