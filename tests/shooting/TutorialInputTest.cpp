// The aim input under the tutorial: only "Aim" steps take input, a target-less "Aim" step is
// passed by a long press, and a finished tutorial gets out of the way.

#include "ShootingScene.h"
#include "shooting/AimTutorial.h"

namespace qv::test {
namespace {

class FakeTutorial final : public game::AimTutorial {
 public:
  std::string status = "InComplete";
  std::string type = "Aim";
  int targets = 1;
  int* next_steps = nullptr;  // outlives the object, which the input may remove
  std::string TutorialsStatus() override { return status; }
  std::string CurrentTutorialType() override { return type; }
  int ThisNoOfTargets() override { return targets; }
  void NextStep() override { ++*next_steps; }
};

struct TutorialCase {
  const char* name;
  const char* status;
  const char* type;
  int targets;
  bool shoots;         // the long press spawns an arrow
  int next_steps;
  bool object_removed;
};

class TutorialInput : public ::testing::TestWithParam<TutorialCase> {};

TEST_P(TutorialInput, ALongPressFollowsTheCurrentStep) {
  const TutorialCase c = GetParam();
  ShootingScene s;
  SceneObject& o = s.rt().create_object("TutorialManger");
  auto& t = s.rt().add_component<FakeTutorial>(o);
  t.status = c.status;
  t.type = c.type;
  t.targets = c.targets;
  int next_steps = 0;
  t.next_steps = &next_steps;
  s.gm().GameEnd = false;
  s.run(0.2);

  s.shoot_at({4.0f, -1.0f}, 0.5);
  EXPECT_EQ(s.arrows().size(), c.shoots ? 1u : 0u);
  EXPECT_EQ(next_steps, c.next_steps);
  s.frames(1);
  EXPECT_EQ(s.rt().find("TutorialManger") == nullptr, c.object_removed);
  if (std::string(c.type) != "Aim" && !c.object_removed) {
    // Not even the press was seen.
    EXPECT_FALSE(s.input().clicking);
    EXPECT_EQ(s.input().totalDownTime, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Input, TutorialInput,
                         ::testing::Values(TutorialCase{"AimStepWithTargetsShoots", "InComplete", "Aim", 1, true, 0, false},
                                           TutorialCase{"AimStepWithoutTargetsAdvances", "InComplete", "Aim", 0, false, 1, false},
                                           TutorialCase{"OtherStepIgnoresInput", "InComplete", "Tap", 1, false, 0, false},
                                           TutorialCase{"CompleteTutorialIsRemoved", "Complete", "Tap", 0, true, 0, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Input, APressOverTheInterfaceEmptiesTheAimEveryFrame) {
  ShootingScene s;
  s.gm().GameEnd = false;
  s.run(0.2);
  int empties = 0;
  s.model().EmptyEvent.add_listener([&] { ++empties; });
  s.rt().input().set_ui_hit_test([](Vec2) { return true; });
  s.shoot_at({4.0f, -1.0f}, 0.5);
  EXPECT_EQ(empties, 26);
  EXPECT_FALSE(s.model().readytoaim);
  EXPECT_TRUE(s.arrows().empty());
}

}  // namespace
}  // namespace qv::test
