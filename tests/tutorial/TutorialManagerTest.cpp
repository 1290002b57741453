// The tutorial manager: what a level start does with the stored progress, how the steps drive
// the hero's input (a practice aim passes without a shot, a real shot waits for the target's
// listener), the last step putting the manager out of the way in the same level, and the content
// form of its steps.

#include <gtest/gtest.h>

#include "objects/Alien.h"
#include "platform/core/ContentError.h"
#include "shooting/ShootingScene.h"
#include "support/PlayFixture.h"
#include "tutorial/tutorialmanager.h"

namespace qv::test {
namespace {

using game::tutorialmanager;

// Must equal the "tutorialname" in the scene text below, because the manager stores its progress
// under that name.
constexpr const char* kKey = "FirstLesson";

// Three panels (all shown in the file, so hiding is seen) and a manager with a step for each.
std::string tutorial_scene(const std::string& steps = R"([
      {"type": "Look", "tutorilalGameobjecets": ["/Panels/P0"]},
      {"type": "Aim", "taget": [], "tutorilalGameobjecets": ["/Panels/P1"]},
      {"type": "Aim", "taget": ["/Panels"], "tutorilalGameobjecets": ["/Panels/P2", "/Panels/Extra"]}])") {
  // The caller's steps are spliced in as raw JSON, which lets a test pass an empty list or a
  // malformed step. The default list holds a step that is not an aim, an aim without targets and
  // an aim with one target.
  return R"([{"name": "Panels", "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "Extra"}]},
    {"name": "TutorialManger", "components": [{"type": "tutorialmanager", "fields": {"tutorialname": "FirstLesson", "tutorial": )" +
         steps + "}}]}]";
}

// Reads the object's own flag. The path must exist, since the result is dereferenced unchecked.
bool shown(PlayFixture& play, const std::string& path) { return play.find_path(path)->active_self(); }

TEST(TutorialManager, LevelStartFollowsTheStoredProgress) {
  struct Case {
    const char* name;
    const char* stored;  // null: no key
    const char* stored_after;
    const char* status;
    bool p0, p1, p2;
  };
  // In the two unfinished cases P1 and P2 are expected to be shown because the level start leaves
  // later panels as the file has them. Only the exact text "InComplete" or a missing key keeps the
  // tutorial running; "complete" in lower case already ends it, and the stored text is left
  // untouched.
  const Case cases[] = {
      {"FreshInstallWritesInCompleteAndShowsStepZero", nullptr, "InComplete", "InComplete", true, true, true},
      {"UnfinishedShowsStepZero", "InComplete", "InComplete", "InComplete", true, true, true},
      {"CompleteHidesEveryStepsPanel", "Complete", "Complete", "Complete", false, false, false},
      {"AnyOtherValueCountsAsComplete", "complete", "complete", "Complete", false, false, false},
      {"AnEmptyValueCountsAsComplete", "", "", "Complete", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", tutorial_scene()}}, {});
    // Set before the load, because the manager acts on the stored value when the level starts. A
    // null leaves the key absent, which is a different case from storing an empty text.
    if (c.stored) play.prefs().set_text(kKey, c.stored);
    play.load("Level");
    play.frames(1);
    EXPECT_EQ(play.prefs().get_text(kKey), c.stored_after);
    EXPECT_EQ(play.get<tutorialmanager>("TutorialManger").TutorialsStatus(), c.status);
    EXPECT_EQ(shown(play, "Panels/P0"), c.p0);
    EXPECT_EQ(shown(play, "Panels/P1"), c.p1);
    EXPECT_EQ(shown(play, "Panels/P2"), c.p2);
    EXPECT_TRUE(shown(play, "Panels/Extra")) << "only a step's first panel is the manager's";
  }
}

TEST(TutorialManager, WithoutStepsNothingIsStored) {
  PlayFixture play({{"Level", tutorial_scene("[]")}}, {});
  play.load("Level");
  play.frames(1);
  // An empty step list also skips the "InComplete" that a fresh install otherwise writes at level
  // start.
  EXPECT_FALSE(play.prefs().has_key(kKey));
  EXPECT_EQ(play.get<tutorialmanager>("TutorialManger").TutorialsStatus(), "Complete") << "an absent key reads as complete";
}

TEST(TutorialManager, StepsShowTheirPanelAndTheLastStoresComplete) {
  PlayFixture play({{"Level", tutorial_scene()}}, {});
  play.load("Level");
  play.frames(1);
  auto& t = play.get<tutorialmanager>("TutorialManger");
  // The start leaves these two shown, so they are hidden by hand; otherwise the checks that
  // NextStep shows them would pass without it doing anything.
  for (const char* p : {"Panels/P1", "Panels/P2"}) play.find_path(p)->set_active(false);
  EXPECT_EQ(t.CurrentTutorialType(), "Look");

  t.NextStep();
  // The number of completed steps is also the index of the current one: after one NextStep, index
  // 1 is the "Aim" step without targets.
  EXPECT_EQ(t.CompletedSteps(), 1);
  EXPECT_EQ(t.CurrentTutorialType(), "Aim");
  EXPECT_EQ(t.ThisNoOfTargets(), 0);
  EXPECT_TRUE(shown(play, "Panels/P1"));
  EXPECT_TRUE(shown(play, "Panels/P0")) << "the previous panel waits for CloseTutorialPanel";
  // Closing acts on the current step's panel, here P1, so P0 from the step before stays on screen.
  t.CloseTutorialPanel();
  EXPECT_FALSE(shown(play, "Panels/P1"));
  EXPECT_TRUE(shown(play, "Panels/P0"));

  t.NextStep();
  // Step 2 lists one target, "/Panels", where step 1 had an empty list.
  EXPECT_EQ(t.ThisNoOfTargets(), 1);
  EXPECT_TRUE(shown(play, "Panels/P2"));
  EXPECT_EQ(play.prefs().get_text(kKey), "InComplete");

  // The count goes from 2 to 3, the length of the list, and that is what stores "Complete".
  t.NextStep();
  EXPECT_EQ(play.prefs().get_text(kKey), "Complete");
  EXPECT_EQ(t.TutorialsStatus(), "Complete");
  // Past the end only "Complete" is written again; the operations on the current step answer
  // safely instead of reading past the list.
  play.prefs().set_text(kKey, "InComplete");
  // The key was put back just above, so the "Complete" read afterwards can only come from this
  // call. The count stays at 3 and does not run past the list.
  t.NextStep();
  EXPECT_EQ(t.CompletedSteps(), 3);
  EXPECT_EQ(play.prefs().get_text(kKey), "Complete");
  EXPECT_EQ(t.CurrentTutorialType(), "");
  EXPECT_EQ(t.ThisNoOfTargets(), 0);
  // With no current step there is no panel to close, so P2 keeps its state.
  t.CloseTutorialPanel();
  EXPECT_TRUE(shown(play, "Panels/P2"));
}

TEST(TutorialManager, TutorialComletedStoresCompleteAtOnce) {
  PlayFixture play({{"Level", tutorial_scene()}}, {});
  play.load("Level");
  play.frames(1);
  auto& t = play.get<tutorialmanager>("TutorialManger");
  // Ends the tutorial in the store without walking the steps, so the count stays at 0 while the
  // status is already "Complete".
  t.TutorialComleted();
  EXPECT_EQ(play.prefs().get_text(kKey), "Complete");
  EXPECT_EQ(t.CompletedSteps(), 0);
}

TEST(TutorialManager, TheStatusIsLoggedWhenItChangesNotEveryFrame) {
  PlayFixture play({{"Level", tutorial_scene()}}, {});
  play.load("Level");
  play.frames(1);
  auto& t = play.get<tutorialmanager>("TutorialManger");
  // Together with the frame already run, these repeated reads must leave a single line in the log.
  for (int i = 0; i < 5; ++i) t.TutorialsStatus();
  EXPECT_EQ(play.lines("InComplete"), 1);
  t.TutorialComleted();
  t.TutorialsStatus();
  t.TutorialsStatus();
  // "InComplete" contains "Complete", so a count of 1 here relies on lines() not matching parts of
  // a longer line.
  EXPECT_EQ(play.lines("Complete"), 1);
}

TEST(TutorialManager, AnEnemyKilledTwiceAdvancesItsListenerTwice) {
  // The enemy's event is wired to NextStep, which does not ask which step the event belongs to.
  // Three steps are listed so that two advances stay short of the end.
  const std::string scene = R"([)" + level_controller_json(1) + R"(,
    {"name": "Panels", "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}]},
    {"template": "Grulk", "name": "Grulk", "position": [2, 0], "overrides": [{"component": "Alien", "fields": {
      "TutorialTargetEvent": [{"target": "/TutorialManger", "component": "tutorialmanager", "method": "NextStep"}]}}]},
    {"name": "TutorialManger", "components": [{"type": "tutorialmanager", "fields": {"tutorialname": "FirstLesson", "tutorial": [
      {"type": "Aim", "taget": ["/Grulk"], "tutorilalGameobjecets": ["/Panels/P0"]},
      {"type": "Look", "tutorilalGameobjecets": ["/Panels/P1"]},
      {"type": "Look", "tutorilalGameobjecets": ["/Panels/P2"]}]}}]}])";
  PlayFixture play({{"Level", scene}}, {"Grulk", "GrulkBlood", "GrulkSplash", "GrulkSplashEffect"});
  play.load("Level");
  auto& alien = play.get<game::Alien>("Grulk");
  alien.Dead();
  // The second death raises the event again and the count goes 0, 1, 2. A listener wired to
  // FinishStep would ignore the repeat, as the next test shows.
  alien.Dead();
  EXPECT_EQ(play.get<tutorialmanager>("TutorialManger").CompletedSteps(), 2);
}

TEST(TutorialManager, FinishStepMovesOnOnlyFromItsOwnStep) {
  PlayFixture play({{"Level", tutorial_scene()}}, {});
  play.load("Level");
  play.frames(1);
  auto& t = play.get<tutorialmanager>("TutorialManger");
  // FinishStep takes the index of the step it may end and does nothing unless that is the current
  // one. At step 0 a call with 1 is dropped, so neither the count nor the panel changes.
  t.FinishStep(1);  // early: a later step's target
  EXPECT_EQ(t.CompletedSteps(), 0);
  EXPECT_TRUE(shown(play, "Panels/P0"));
  t.FinishStep(0);
  t.FinishStep(0);  // again: the same target's event once more
  EXPECT_EQ(t.CompletedSteps(), 1);
  // FinishStep also hides the panel of the step it ends, which NextStep alone does not do.
  EXPECT_FALSE(shown(play, "Panels/P0"));
  t.FinishStep(1);
  // Ending index 2, the last of three, stores "Complete" just as NextStep does from there.
  t.FinishStep(2);
  EXPECT_EQ(play.prefs().get_text(kKey), "Complete");
  t.FinishStep(3);  // past the end: nothing to finish
  EXPECT_EQ(t.CompletedSteps(), 3);
}

// Only an arrow's strike on a barrel is the player's doing; a box that sets it off is not.
TEST(TutorialManager, ABarrelRaisesItsTargetEventForAnArrowNotForABox) {
  // Both rounds drop the same body on the same barrel and differ only in its tag, so a different
  // step count can come from nothing else. The barrel's event calls FinishStep with 0, the index
  // of the step that is current at level start.
  for (const char* tag : {"ARROWS", "box"}) {
    SCOPED_TRACE(tag);
    const std::string scene = R"([)" + level_controller_json(1) + R"(, {"include": "SoundPlayer"},
      {"name": "Panels", "children": [{"name": "P0"}, {"name": "P1"}]},
      {"template": "Barrel", "name": "Barrel", "position": [0, 0], "overrides": [{"component": "ExplosionForce", "fields": {
        "TutorialTargetEvent": [{"target": "/TutorialManger", "component": "tutorialmanager", "method": "FinishStep", "arg": 0}]}}]},
      {"name": "Falling", "tag": ")" + std::string(tag) + R"(", "position": [0, 1.5], "components": [
        {"type": "PhysicsBody"}, {"type": "BoxShape", "fields": {"size": [0.4, 0.4]}}]},
      {"name": "TutorialManger", "components": [{"type": "tutorialmanager", "fields": {"tutorialname": "FirstLesson", "tutorial": [
        {"type": "Aim", "taget": ["/Barrel"], "tutorilalGameobjecets": ["/Panels/P0"]},
        {"type": "Look", "tutorilalGameobjecets": ["/Panels/P1"]}]}}]}])";
    PlayFixture play({{"Level", scene}}, {"Barrel", "BarrelBlast"});
    play.load("Level");
    // Gives the body time to fall from 1.5 above the barrel's position and set it off.
    play.seconds(1.0);
    // Without this check the "box" round would also pass if the body had missed the barrel.
    EXPECT_GE(play.plays("blast"), 1) << "the barrel went off either way";
    EXPECT_EQ(play.get<tutorialmanager>("TutorialManger").CompletedSteps(), std::string(tag) == "ARROWS" ? 1 : 0);
  }
}

TEST(TutorialManager, BadStepsNameTheFileAndTheField) {
  struct Case {
    const char* name;
    const char* steps;
    const char* path;
    const char* problem;
  };
  // The odd spellings are the field names the loader accepts, which is why the regular "target" is
  // the unknown field in the fourth case. A missing field has no path of its own, so the error
  // points at the step that lacks it.
  const Case cases[] = {
      {"NoPanel", R"([{"type": "Aim", "taget": [], "tutorilalGameobjecets": []}])", "/tutorial/0/tutorilalGameobjecets", "at least one panel"},
      {"NullFirstPanel", R"([{"type": "Aim", "tutorilalGameobjecets": [null]}])", "/tutorial/0/tutorilalGameobjecets/0", "cannot be null"},
      {"MissingType", R"([{"tutorilalGameobjecets": ["/Panels/P0"]}])", "/tutorial/0", "missing field \"type\""},
      {"MisspeltField", R"([{"type": "Aim", "target": [], "tutorilalGameobjecets": ["/Panels/P0"]}])", "/tutorial/0/target", "unknown field"},
      {"NotAStep", R"(["Aim"])", "/tutorial/0", "expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFixture play({{"Level", tutorial_scene(c.steps)}}, {});
    try {
      play.load("Level");
      // Reached only if the load did not throw. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "content/scenes/Level.json");
      // The table holds just the part of the path from "/tutorial" on, so it is searched for and
      // not compared whole.
      EXPECT_NE(e.json_path().find(c.path), std::string::npos) << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
    // The manager must be absent after the throw: an error in one field may not leave a half-built
    // scene behind.
    EXPECT_EQ(play.find("TutorialManger"), nullptr) << "nothing of a bad file is built";
  }
}

// The manager on the hero's input, with real arrows.
class TutorialOnTheHero : public ::testing::Test {
 protected:
  void SetUp() override {
    s.gm().GameEnd = false;
    for (const char* name : {"P0", "P1", "P2"}) {
      SceneObject& p = s.rt().create_object(name);
      // Hidden at first, so a panel seen shown later was switched on by the manager.
      p.set_active(false);
      panels.push_back(&p);
    }
    SceneObject& o = s.rt().create_object("TutorialManger");
    t = &s.rt().add_component<tutorialmanager>(o);
    // Each step is its type, its targets and its panels. The list is filled after the component is
    // added but before time runs, so the manager starts with its steps in place. The second step
    // has no target and is the practice aim; the third uses panels[2] as a target that nothing
    // strikes, so it stays current until a test calls NextStep.
    t->tutorial = {{"Look", {}, {panels[0]}}, {"Aim", {}, {panels[1]}}, {"Aim", {panels[2]}, {panels[2]}}};
    s.run(0.2);
  }
  ShootingScene s;
  // These pointers, like t, refer to objects living in the scene and own nothing. Once the manager
  // has left the scene, t should no longer be used.
  std::vector<SceneObject*> panels;
  tutorialmanager* t = nullptr;
};

TEST_F(TutorialOnTheHero, PracticeAimPassesWithoutAShotAndTheRealShotWaitsForItsTarget) {
  EXPECT_EQ(s.session->prefs().get_text(""), "InComplete");
  EXPECT_TRUE(panels[0]->active_self());
  // Later checks compare with this count, so they do not depend on how many arrows the scene
  // starts with.
  const int arrows_before = s.gm().currentbullets;

  s.shoot_at({4.0f, -1.0f}, 0.5);
  EXPECT_TRUE(s.arrows().empty()) << "a step that is not \"Aim\" ignores the screen";
  EXPECT_FALSE(s.input().clicking);
  EXPECT_EQ(t->CompletedSteps(), 0);

  t->NextStep();  // the first panel's button
  // The same gesture as before, now on an "Aim" step without targets: the aim itself passes the
  // step, taking the count from 1 to 2, while no arrow flies and none is spent.
  s.shoot_at({4.0f, -1.0f}, 0.5);
  EXPECT_TRUE(s.arrows().empty());
  EXPECT_EQ(s.gm().currentbullets, arrows_before);
  EXPECT_EQ(t->CompletedSteps(), 2);
  EXPECT_TRUE(panels[2]->active_self());
  // The hero must have left the aiming state, or the practice aim would carry over into the real
  // shot below.
  EXPECT_FALSE(s.model().readytoaim);

  // Step 2 has a target, so this time the arrow is released and one is spent. It strikes no target
  // with a listener, so the count stays at 2.
  s.shoot_at({4.0f, -1.0f}, 0.5);
  EXPECT_EQ(s.arrows().size(), 1u);
  EXPECT_EQ(s.gm().currentbullets, arrows_before - 1);
  EXPECT_EQ(t->CompletedSteps(), 2) << "only the target's listener moves a step with targets on";
}

TEST_F(TutorialOnTheHero, TheLastStepHandsTheScreenBackInTheSameLevel) {
  // Three calls for three steps take the count from 0 to 3, past the last step.
  t->NextStep();
  t->NextStep();
  t->NextStep();
  EXPECT_EQ(s.session->prefs().get_text(""), "Complete");
  // The manager is still waiting to be removed when the last step ends; the next frame takes it
  // out of the scene.
  s.frames(1);
  EXPECT_EQ(s.rt().find("TutorialManger"), nullptr);
  // The gesture that was ignored on the "Look" step now fires, without the level being loaded
  // again.
  s.shoot_at({4.0f, -1.0f}, 0.5);
  EXPECT_EQ(s.arrows().size(), 1u) << "normal input";
}

}  // namespace
}  // namespace qv::test
