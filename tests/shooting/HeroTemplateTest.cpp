// The shipped hero templates: each hero builds from the content, wears his own colours, finds
// his bones, and aims with the real skeleton inside the region in front of him.

#include <cstdlib>
#include <set>

#include "ShootingScene.h"

namespace qv::test {
namespace {

std::filesystem::path shipped_content() {
  const char* dir = std::getenv("QV_CONTENT_DIR");
  return dir ? dir : QV_SOURCE_DIR "/content";
}

TEST(HeroTemplates, EveryHeroBuildsWithHisOwnColoursAndAims) {
  game::SessionOptions so;
  so.content_dir = shipped_content();
  so.echo_log = false;
  game::GameSession session(std::move(so));
  Runtime& rt = session.runtime();
  install_skeleton_system(rt);
  rt.load_scene_now("Demo");

  std::set<std::tuple<float, float, float>> tunics;
  for (const char* name : {"Tarvik", "Pemla", "Dogro"}) {
    SCOPED_TRACE(name);
    SceneObject* hero = rt.instantiate(TemplateRef{name}, {-6.0f, -3.0f}, 0.0f);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), name);
    auto* controller = hero->get_component<game::HeroTargetController>();
    auto* skeleton = hero->get_component<SkeletonActor>();
    ASSERT_TRUE(controller && skeleton && skeleton->ready());
    EXPECT_EQ(game::HeroTargetController::m_instance.get(), controller);
    const Color tunic = skeleton->slot_color(skeleton->instance()->data().find_slot("torso"));
    tunics.insert({tunic.r, tunic.g, tunic.b});

    // A finger high above and far behind the hero: the aim bone stops at the region's top corner.
    rt.input().move(Camera::main_camera(rt)->world_to_screen({-20.0f, 20.0f}, rt.screen_size()));
    // Let the first frames' settling pose come to rest: vise follows the last pose, a frame late.
    for (int i = 0; i < 10; ++i) rt.run_frame(0.02);
    const float s = controller->aim_region_scale;
    const Vec2 bone = skeleton->find_bone("aim")->local_position();
    EXPECT_NEAR(bone.x, -6.0f * s, 1e-4f);
    EXPECT_NEAR(bone.y, 66.0f * s, 1e-4f);
    EXPECT_TRUE(same_position(rt.find(std::string(name) + "/vise")->position(),
                              skeleton->bone_world_position(*skeleton->find_bone("arrow"))));
    rt.remove(*hero);
    rt.run_frame(0.02);
  }
  EXPECT_EQ(tunics.size(), 3u);
  for (const auto& line : session.log().lines()) EXPECT_EQ(line.text.find("HeroTargetController"), std::string::npos) << line.text;
  for (const auto& line : session.log().lines()) EXPECT_EQ(line.text.find("SkeletonActor"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace qv::test
