// Auto-shoot: the selection by touch, the missile's steering, its kill and every other end of its
// flight, on the aim tests' small level with real physics.
#include <gtest/gtest.h>

#include "sound/AudioManger.h"
#include "objects/Alien.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/store/PreferenceStore.h"
#include "projectiles/AutoShootScript.h"
#include "projectiles/HomingMissile.h"
#include "shooting/ShootingScene.h"

namespace qv::test {
namespace {

// The tests depend on these numbers: speed 5 and turn rate 200 set the missile's turning circle.
// The Grulks' boxes are triggers, which report contact without blocking, so a missile can fly
// through one.
SceneOptions missile_templates() {
  SceneOptions o;
  o.templates.emplace_back("Missile", R"({"objects": [{"name": "Missile", "components": [
      {"type": "PhysicsBody", "fields": {"gravity_scale": 0, "bullet": true}},
      {"type": "CircleShape", "fields": {"radius": 0.12}},
      {"type": "HomingMissile", "fields": {"speed": 5, "rotateSpeed": 200}}]}]})");
  o.templates.emplace_back("Grulk", R"({"objects": [{"name": "Grulk", "tag": "Alien", "components": [
      {"type": "BoxShape", "fields": {"size": [0.8, 0.95], "trigger": true}}, {"type": "Alien"}]}]})");
  o.templates.emplace_back("TallGrulk", R"({"objects": [{"name": "TallGrulk", "tag": "Alien", "components": [
      {"type": "BoxShape", "fields": {"size": [0.4, 12], "trigger": true}}, {"type": "Alien"}]}]})");
  return o;
}

struct MissileScene : ShootingScene {
  MissileScene() : ShootingScene(missile_templates()) {
    // Added at the end, so bullets already in the list keep their indices.
    hero().Prefabullet.push_back(TemplateRef{"Missile"});
    selector = &rt().add_component<game::AutoShootScript>(rt().create_object("AutoShoot"));
    SceneObject& sounds = rt().create_object("SoundPlayer");
    auto& speaker = rt().add_component<Speaker>(sounds);
    auto& player = rt().add_component<game::AudioManger>(sounds);
    player._AudioSource = &speaker;
    player.AutoShootDie = ClipRef{"missile_die"};
    // The kill sound is counted through the audio records, so sound is switched on.
    session->prefs().set_text("SOUND", "ON");
  }
  SceneObject* grulk(Vec2 at, const std::string& kind = "Grulk") { return rt().instantiate(TemplateRef{kind}, at, 0.0f); }
  SceneObject* missile() {
    auto found = rt().find_all_with_tag("Untagged");
    for (SceneObject* o : found)
      if (o->name() == "Missile") return o;
    return nullptr;
  }
  // Counts every record of the clip except stops. The kind is turned into a std::string so that
  // the text is compared and not the pointer.
  int sounds(const std::string& clip) {
    int n = 0;
    for (const auto& r : rt().system<AudioSystem>()->records()) n += r.clip == clip && std::string(r.kind) != "stop";
    return n;
  }
  // Not owned: the component belongs to the object created in the constructor.
  game::AutoShootScript* selector = nullptr;
};

TEST(HomingMissile, SteersByTheSideTheTargetIsOn) {
  game::HomingMissile m;
  struct Case {
    const char* where;
    Vec2 goal;
    // 200 times the sine of the angle from the missile's up axis to the goal, positive to the
    // left. At 45 degrees that is 200 * 0.7071 = 141.42. Dead behind also gives 0, since the sine
    // of 180 degrees is 0, and a goal at the missile's own place has no direction to turn to.
    float expected;
  };
  // The missile at the origin flies up (its up axis is +y).
  for (const Case& c : {Case{"dead ahead", {0, 5}, 0.0f}, Case{"dead behind", {0, -5}, 0.0f}, Case{"to the left", {-3, 0}, 200.0f},
                        Case{"to the right", {3, 0}, -200.0f}, Case{"ahead-left at 45 degrees", {-2, 2}, 141.42136f},
                        Case{"on the missile", {0, 0}, 0.0f}})
    EXPECT_NEAR(m.steering({0, 0}, {0, 1}, c.goal), c.expected, 1e-3f) << c.where;
}

TEST(HomingMissile, ATapOnTheSecondGrulkFiresAtItThroughTheFirstAndEndsAutoShoot) {
  MissileScene s;
  // The first Grulk stands as a tall zone between the hero and the second: the missile must cross it.
  SceneObject* first = s.grulk({1.5f, -1.0f}, "TallGrulk");
  SceneObject* second = s.grulk({4.5f, -2.0f});
  s.gm().MaxEnemy = 2;
  s.gm().GameEnd = false;
  s.gm().SetBulletType();
  s.run(0.2);
  // One touch does two things: it selects the Grulk under it, index 1 as the second in the list,
  // and it fires.
  s.shoot_at(second->position(), 0.5);
  EXPECT_EQ(s.selector->NumberOFObject, 1);
  SceneObject* missile = s.hero().bullet.get();
  ASSERT_NE(missile, nullptr);
  ASSERT_EQ(missile->name(), "Missile");
  // Turns false once the object is removed, while the plain pointer would dangle; after the flight
  // only this reference may be used.
  ObjectRef second_ref(second);
  float furthest = missile->position().x;
  // The limit of 400 frames ends the loop if the missile misses, and the check after it then
  // fails.
  for (int i = 0; i < 400 && s.hero().bullet.get(); ++i) {
    s.frames(1);
    // Fetched again after each frame, because that frame may have removed the missile.
    if (SceneObject* m = s.hero().bullet.get()) {
      furthest = std::max(furthest, m->position().x);
      EXPECT_NEAR(m->get_component<PhysicsBody>()->velocity().length(), 5.0f, 1e-3f);
    }
  }
  EXPECT_EQ(s.hero().bullet.get(), nullptr) << "the missile reached its target";
  // The first Grulk's centre is at x = 1.5, so the missile got beyond it.
  EXPECT_GT(furthest, 1.5f);
  EXPECT_FALSE(second_ref) << "the second Grulk died (no fade: removed at once)";
  EXPECT_FALSE(first->get_component<game::Alien>()->Alreaddead()) << "the first was passed through";
  EXPECT_EQ(s.gm().HitedEnemies, 1);
  EXPECT_FALSE(s.hero().FireInProgress) << "the level was checked";
  EXPECT_EQ(s.gm().bulletname, 0) << "the kill ended auto-shoot";
  EXPECT_EQ(s.selector->NumberOFObject, 0);
  EXPECT_EQ(s.sounds("missile_die"), 1);

  s.run(0.5);
  s.shoot_at({3.0f, 2.0f}, 0.5);
  ASSERT_NE(s.hero().bullet.get(), nullptr);
  EXPECT_EQ(s.hero().bullet->name(), "Arrow") << "the next shot is an arrow";
}

TEST(HomingMissile, AFlightWithoutALiveTargetEndsAndHandsTheBowBack) {
  struct Case {
    const char* name;
    Vec2 target;  // the missile starts at the origin flying up
    int index;    // the selection the missile reads
    double remove_target_at;  // < 0: never
    double ends_after;        // earliest end, seconds after the copy
    double ended_by;
  };
  // With one Grulk, index 3 finds nothing and the flight ends within 0.1 s. A target removed at
  // 0.2 s leaves about 1.5 s of straight flight. In the last case 200 degrees per second is 3.4907
  // radians, and 5 / 3.4907 = 1.4324: the target sits at the centre of the turning circle, so the
  // missile circles it until about 10 s.
  for (const Case& c : {Case{"no enemy at the selected index", {0, 4}, 3, -1, 0.0, 0.1},
                        Case{"target removed on the way", {0, 4}, 0, 0.2, 1.6, 1.8},
                        Case{"target inside the smallest turning circle", {1.4324f, 0}, 0, -1, 9.9, 10.2}}) {
    MissileScene s;
    ObjectRef target(s.grulk(c.target));
    s.gm().MaxEnemy = 2;
    // Gives the selector a frame to list the Grulk before the missile looks up its target.
    s.frames(1);
    // Must be set before the missile is created, since the missile reads the selection.
    s.selector->NumberOFObject = c.index;
    // No shot was fired through the hero, so the flag is raised by hand; otherwise the check that
    // it was cleared would prove nothing.
    s.hero().FireInProgress = true;
    ObjectRef missile(s.rt().instantiate(TemplateRef{"Missile"}, {0.0f, 0.0f}, 0.0f));
    double t = 0.0;
    bool steered_after_loss = false;
    Vec2 heading_at_loss;
    // 12 s lies beyond the latest allowed end, 10.2 s, so an endless flight fails the checks
    // instead of hanging the test.
    while (missile && t < 12.0) {
      if (c.remove_target_at >= 0 && t >= c.remove_target_at && target) s.rt().remove(*target);
      s.frames(1);
      t += ShootingScene::kDt;
      if (!missile) break;
      auto* m = missile->get_component<game::HomingMissile>();
      if (m->target_lost()) {
        // The heading is stored once, in the first frame without a target; a zero vector means not
        // stored yet, as a direction has length 1.
        if (heading_at_loss == Vec2{}) heading_at_loss = missile->up();
        steered_after_loss |= missile->get_component<PhysicsBody>()->angular_velocity() != 0.0f;
        steered_after_loss |= !same_position(missile->up(), heading_at_loss);
      }
    }
    EXPECT_FALSE(missile) << c.name;
    EXPECT_GE(t, c.ends_after) << c.name;
    EXPECT_LE(t, c.ended_by) << c.name;
    EXPECT_FALSE(steered_after_loss) << c.name << ": it flies straight on once its target is gone";
    EXPECT_FALSE(s.hero().FireInProgress) << c.name << ": the level was checked";
    EXPECT_EQ(s.selector->NumberOFObject, 0) << c.name;
    EXPECT_EQ(s.gm().HitedEnemies, 0) << c.name;
  }
}

TEST(AutoShootScript, APressSelectsTheEnemyUnderTheFingerAndAReleaseResetsLater) {
  MissileScene s;
  SceneObject* first = s.grulk({0.0f, 2.0f});
  SceneObject* second = s.grulk({4.0f, 2.0f});
  s.frames(1);
  ASSERT_EQ(s.selector->Array().size(), 2u);
  s.press_at(second->position());
  s.frames(1);
  EXPECT_EQ(s.selector->NumberOFObject, 1);
  s.release();
  s.frames(1);
  // Together with the release frame this stays under 0.3 s; the next 0.06 s brings the total past
  // it.
  s.run(0.26);
  EXPECT_EQ(s.selector->NumberOFObject, 1) << "still selected just before 0.3 s";
  s.run(0.06);
  EXPECT_EQ(s.selector->NumberOFObject, 0);

  // No release follows this press, so the delayed reset cannot be what changes the selection
  // below.
  s.press_at(second->position());
  s.frames(1);
  s.press_at({-2.0f, 4.0f});  // empty ground keeps the selection
  s.frames(1);
  EXPECT_EQ(s.selector->NumberOFObject, 1);
  s.rt().remove(*first);
  s.frames(2);  // the removal takes effect at the end of its frame
  EXPECT_EQ(s.selector->Array().size(), 1u) << "the list follows the scene every frame";
}

}  // namespace
}  // namespace qv::test
