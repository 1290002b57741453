// A level window's Next: it opens the next level the build list holds, passing over numbers that
// are not shipped, and the map after the last level; a scene that is not a numbered level stays.
#include <gtest/gtest.h>

#include "level/SceneButton.h"
#include "support/LevelFixture.h"

namespace qv::test {
namespace {

constexpr const char* kWithNext = R"([{"name": "Window", "components": [{"type": "SceneButton"}]}])";

TEST(SceneButtonNext, OpensTheNextShippedLevelAndTheMapAfterTheLast) {
  struct Case {
    const char* from;
    const char* opens;
  };
  // The build list is out of number order on purpose: the next level is found by number.
  const Case cases[] = {{"Level1", "Level2"}, {"Level2", "Level5"}, {"Level5", "Level9"}, {"Level9", "MainLevel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    LevelFixture f({{"MainLevel", "[]"}, {"Level1", kWithNext}, {"Level5", kWithNext}, {"Level2", kWithNext}, {"Level9", kWithNext}});
    f.load(c.from);
    f.rt().find_path("Window")->get_component<game::SceneButton>()->NextLevel();
    f.run_until_scene(c.opens, 1.0);
    EXPECT_EQ(f.rt().active_scene_name(), c.opens);
  }
}

TEST(SceneButtonNext, ASceneThatIsNoNumberedLevelStaysAndSaysWhy) {
  LevelFixture f({{"MainLevel", "[]"}, {"Demo", kWithNext}, {"Level1", "[]"}});
  f.load("Demo");
  f.rt().find_path("Window")->get_component<game::SceneButton>()->NextLevel();
  f.run(0.2);
  EXPECT_EQ(f.rt().active_scene_name(), "Demo");
  EXPECT_TRUE(f.logged("SceneButton: scene \"Demo\" is not named \"Level\" followed by a number; there is no next level"));
}

}  // namespace
}  // namespace qv::test
