/*
 * Runs small scenes through the real Runtime and checks what happens and in which order. A test
 * writes its scenes as JSON, loads one, steps frames by hand and compares the journal filled by
 * Recorder and PhaseSystem with the expected list. Between them the tests cover the order inside a
 * frame, when components are created, started, hidden and removed, lookups, and scene switches
 * with their fades, tasks and failures. The journal is shared, and take() empties it, so a
 * comparison covers just what happened since the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Recorder.h"
#include "support/TempContent.h"

namespace qv::test {
namespace {

// A content folder, log, library and runtime for one test. The runtime is built from the library
// and the log, so it is declared last and destroyed first.
struct World {
  TempContent content;
  DebugLog log;
  std::unique_ptr<ContentLibrary> lib;
  std::unique_ptr<Runtime> rt;

  using Scenes = std::vector<std::pair<std::string, std::string>>;
  explicit World(const Scenes& scenes) {
    content.scenes(scenes);
    log.set_echo(false);
    lib = std::make_unique<ContentLibrary>(test_registry(), content.dir());
    rt = std::make_unique<Runtime>(*lib, log);
    // An earlier test may have left entries, also from its own teardown.
    journal().clear();
  }
  // Returns the entries and leaves the journal empty in one step.
  std::vector<std::string> take() { return std::exchange(journal(), {}); }
};

// Writes the JSON of one object with a Recorder labelled like the object. The text in extra is
// placed right after the label, so it must begin with a comma; children must be a whole JSON
// array.
std::string probe(const std::string& name, const std::string& extra = "", const std::string& children = "[]") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Recorder", "fields": {"label": ")" + name + "\"" + extra +
         "}}], \"children\": " + children + "}";
}

using Journal = std::vector<std::string>;

TEST(Runtime, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  World w({{"S", "[" + probe("A", R"(, "record_steps": true)") + "]"}});
  w.rt->add_system(std::make_unique<PhaseSystem>());
  w.rt->load_scene_now("S");
  // Loading creates and enables at once, while start waits for the first frame.
  EXPECT_EQ(w.take(), (Journal{"A:create", "A:enable"}));

  // 0.02 s frames with a 0.02 s physics step: exactly one step each frame.
  w.rt->run_frame(0.02);
  EXPECT_EQ(w.take(), (Journal{"A:start", "A:physics", "sys:physics", "sys:input", "A:frame", "sys:late", "sys:draw"}));
  w.rt->run_frame(0.01);  // less than a step: no physics
  EXPECT_EQ(w.take(), (Journal{"sys:input", "A:frame", "sys:late", "sys:draw"}));
  w.rt->run_frame(0.05);  // 0.06 accumulated: three steps
  EXPECT_EQ(w.take(), (Journal{"A:physics", "sys:physics", "A:physics", "sys:physics", "A:physics", "sys:physics", "sys:input",
                               "A:frame", "sys:late", "sys:draw"}));
}

TEST(Runtime, ASlowFrameRunsAtMostTheStepCapAndDropsTheRest) {
  World w(World::Scenes{{"S", "[]"}});
  auto* sys = new PhaseSystem;
  w.rt->add_system(std::unique_ptr<EngineSystem>(sys));
  w.rt->load_scene_now("S");
  w.rt->run_frame(10.0);  // clamped to kMaxFrameDt = 0.25 s = 12.5 steps, capped at 8
  const auto j = w.take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "sys:physics"), Runtime::kMaxPhysicsStepsPerFrame);
  // Adds no time, so a step could only come from leftovers. Eight steps of 0.02 s use 0.16 of the
  // 0.25 s; the other 0.09 would give four more steps if it were kept.
  w.rt->run_frame(0.0);
  const auto k = w.take();
  EXPECT_EQ(std::count(k.begin(), k.end(), "sys:physics"), 0) << "the dropped remainder must not come back";
  // Game time moves by the whole clamped frame, even though physics covered less of it.
  EXPECT_DOUBLE_EQ(w.rt->time(), Runtime::kMaxFrameDt);
}

TEST(Runtime, EveryComponentOfASceneIsCreatedBeforeAnyStartsAndHiddenOnesWait) {
  World w({{"S", "[" + probe("A", "", "[" + probe("B") + "]") + "," + probe("C") +
                     R"(, {"name": "H", "active": false, "components": [{"type": "Recorder", "fields": {"label": "H"}}]}])"}});
  w.rt->load_scene_now("S");
  w.rt->run_frame(0.016);
  // Parents come before their children and siblings follow file order. H is missing altogether: a
  // hidden object's component is not even created until it is shown.
  EXPECT_EQ(w.take(), (Journal{"A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable", "A:start", "B:start", "C:start"}));
  w.rt->find_path("H")->set_active(true);
  EXPECT_EQ(w.take(), (Journal{"H:create", "H:enable"}));
  w.rt->run_frame(0.016);
  EXPECT_EQ(w.take(), (Journal{"H:start"}));
  w.rt->find_path("H")->set_active(false);
  w.rt->find_path("H")->set_active(true);
  EXPECT_EQ(w.take(), (Journal{"H:disable", "H:enable"})) << "created and started once only";
}

// Hidden after it was queued to start but before the frame that would start it: it waits
// through frames in which nothing comes alive, and starts in the frame after it is shown.
TEST(Runtime, AComponentHiddenBeforeItsStartWaitsUntilShown) {
  World w({{"S", "[" + probe("A") + "," + probe("B") + "]"}});
  w.rt->load_scene_now("S");
  w.rt->find_path("A")->set_active(false);
  for (int i = 0; i < 3; ++i) w.rt->run_frame(0.016);
  // A was created and enabled by the load, so it is hidden after being queued; B starts on time
  // regardless.
  EXPECT_EQ(w.take(), (Journal{"A:create", "A:enable", "B:create", "B:enable", "A:disable", "B:start"}));
  w.rt->find_path("A")->set_active(true);
  w.rt->run_frame(0.016);
  EXPECT_EQ(w.take(), (Journal{"A:enable", "A:start"}));
}

TEST(Runtime, AnObjectMadeDuringAFrameStartsBeforeItsFirstStep) {
  World w({{"S", "[" + probe("A", R"(, "spawn": "Spawned")") + "]"}});
  // The copy records its steps, so their absence in the first comparison really means that none
  // ran.
  w.content.write("templates/Spawned.json", "{\"objects\": [" + probe("N", R"(, "record_steps": true)") + "]}");
  w.rt->load_scene_now("S");
  w.rt->run_frame(0.02);
  EXPECT_EQ(w.take(), (Journal{"A:create", "A:enable", "A:start", "N:create", "N:enable"}))
      << "a copy is created at once, but gets no step in the frame it was made in";
  // The place passed to instantiate by the Recorder, not one from the template.
  EXPECT_EQ(w.rt->find("N")->position(), (Vec2{1, 2}));
  w.rt->run_frame(0.02);
  EXPECT_EQ(w.take(), (Journal{"N:start", "N:physics", "N:frame"}));
}

TEST(Runtime, RemovalWaitsForTheEndOfTheFrame) {
  World w({{"S", "[" + probe("A", "", "[" + probe("Kid") + "]") + "," + probe("B") + "]"}});
  w.rt->load_scene_now("S");
  w.rt->run_frame(0.02);
  w.take();
  SceneObject* a = w.rt->find("A");
  // Both kinds of handle are taken before the removal, one to the object and one to a component of
  // its child, to show that removing the parent clears handles further down.
  ObjectRef ref(a);
  Ref<Recorder> kid(w.rt->find("Kid")->get_component<Recorder>());
  w.rt->remove(*a);
  w.rt->remove(*a);  // twice is once
  EXPECT_EQ(w.rt->find("A"), a) << "still there until the frame ends";
  EXPECT_TRUE(ref);
  w.rt->run_frame(0.02);
  // The children go with their parent, after it, and each is disabled before it is removed. The
  // second remove call added no entries.
  EXPECT_EQ(w.take(), (Journal{"A:disable", "A:remove", "Kid:disable", "Kid:remove"}));
  EXPECT_FALSE(ref) << "handles to a removed object read null";
  EXPECT_FALSE(kid);
  EXPECT_EQ(w.rt->find("A"), nullptr);
  EXPECT_NE(w.rt->find("B"), nullptr);
}

TEST(Runtime, FindingByNamePathAndTagInSceneOrder) {
  World w(World::Scenes{{"S", R"([{"name": "A", "tag": "Alien", "children": [{"name": "B", "tag": "Alien"}]},
                    {"name": "C", "tag": "box"}, {"name": "D", "tag": "Alien", "active": false}, {"name": "E", "tag": "Alien"}])"}});
  w.rt->load_scene_now("S");
  std::vector<std::string> names;
  for (auto* o : w.rt->find_all_with_tag("Alien")) names.push_back(o->path());
  // Parents come before children, in file order. D has the tag but is hidden, so it is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A/B", "E"}));
  EXPECT_EQ(w.rt->find("D"), nullptr) << "find sees active objects only";
  EXPECT_NE(w.rt->find_path("D"), nullptr);
  // A name with a slash is followed as a path from parent to child.
  EXPECT_EQ(w.rt->find("A/B")->name(), "B");
  EXPECT_TRUE(w.rt->find_all_with_tag("alien").empty()) << "tags are case-sensitive";
}

TEST(Runtime, LoadingASceneReplacesTheOldOneButSparesKeptObjects) {
  World w({{"One", "[" + probe("Keeper") + "," + probe("Old") + "]"}, {"Two", "[" + probe("New") + "]"}});
  w.rt->load_scene_now("One");
  w.rt->run_frame(0.02);
  // This plain pointer stays usable after the switch just because the object is kept.
  Component* keeper = w.rt->find("Keeper")->get_component<Recorder>();
  w.rt->keep_across_loads(*w.rt->find("Keeper"));
  // The component is passed as a parameter and not captured: parameters are copied into the
  // coroutine, while captures live in the lambda object, which is gone after this statement
  // although the task runs on.
  keeper->start_task("forever", [](Component* self) -> Task {
    for (;;) {
      co_await next_frame();
      static_cast<Recorder*>(self)->number++;
    }
  }(keeper));
  Component* old = w.rt->find("Old")->get_component<Recorder>();
  // Waits far longer than the test runs, so the task cannot end by itself and the count of 1 below
  // proves that the load ended it.
  old->start_task("old", [](int) -> Task { co_await wait_seconds(100); }(0));
  w.take();

  ASSERT_TRUE(w.rt->load_scene("Two"));
  EXPECT_EQ(w.rt->active_scene_name(), "One");
  // Asked for between frames: the next frame still runs the old scene, and the switch comes at
  // its end (asked for during a frame, it would come at the end of the frame after).
  w.rt->run_frame(0.02);
  EXPECT_EQ(w.rt->active_scene_name(), "Two");
  EXPECT_EQ(w.rt->active_scene_build_index(), 1);
  // Keeper does not appear: it is neither disabled nor removed, nor created again.
  EXPECT_EQ(w.take(), (Journal{"Old:disable", "Old:remove", "New:create", "New:enable"}));
  EXPECT_NE(w.rt->find("Keeper"), nullptr);
  EXPECT_EQ(w.rt->find("Old"), nullptr);
  EXPECT_EQ(w.rt->task_count(), 1u) << "the old scene's task ended, the kept object's goes on";
  const int before = static_cast<Recorder*>(keeper)->number;
  w.rt->run_frame(0.02);
  // The kept task is resumed once per frame in the new scene too.
  EXPECT_EQ(static_cast<Recorder*>(keeper)->number, before + 1);
}

// A switch waits out its fade-out in unscaled time (a paused game's too) while the old scene
// plays on; asking again on the way changes the target, not the wait; the new scene's age starts
// from its second frame, whatever its first one carried.
TEST(Runtime, ASceneSwitchWaitsOutItsFadeOut) {
  struct Case {
    double fade_out;
    float time_scale;
    double frame_dt;
    int frames_to_switch;  // frames run after the ask before the new scene is loaded
  };
  // A fade of 0.2 s takes 10 frames of 0.02 s or 12 of 1/60 s. A time scale of 0 changes nothing,
  // as the wait runs in unscaled time. Without a fade the switch comes after one frame, and a
  // negative length counts as no fade.
  const Case cases[] = {{0.0, 1.0f, 0.02, 1}, {0.2, 1.0f, 0.02, 10}, {0.2, 0.0f, 0.02, 10}, {0.2, 1.0f, 1.0 / 60, 12}, {-3.0, 1.0f, 0.02, 1}};
  for (const Case& c : cases) {
    World w({{"One", "[]"}, {"Two", "[]"}, {"Three", "[]"}});
    const double fade = c.fade_out;
    w.rt->set_scene_fade({[fade](const Runtime&) { return fade; }});
    w.rt->load_scene_now("One");
    w.rt->set_time_scale(c.time_scale);
    w.rt->run_frame(c.frame_dt);
    ASSERT_TRUE(w.rt->load_scene("Two"));
    int frames = 0;
    std::vector<double> progress;
    // The bound of 100 turns a switch that does not come into a failed check instead of an endless
    // loop.
    while (w.rt->active_scene_name() == "One" && frames < 100) {
      progress.push_back(w.rt->scene_fade_out_progress());
      // Asked after three frames of waiting. Were the wait to start again, the total would be 13
      // frames and not 10. Rows without a fade have switched before this point, so they end in
      // Two.
      if (frames == 3) w.rt->load_scene("Three");
      w.rt->run_frame(c.frame_dt);
      ++frames;
    }
    const std::string what = "fade " + std::to_string(c.fade_out) + " scale " + std::to_string(c.time_scale);
    EXPECT_EQ(frames, c.frames_to_switch) << what;
    EXPECT_EQ(w.rt->active_scene_name(), c.frames_to_switch > 3 ? "Three" : "Two") << what;
    EXPECT_EQ(w.rt->scene_fade_out_progress(), -1.0) << what;
    if (c.fade_out > 0) {
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << what;
      EXPECT_EQ(progress.front(), 0.0) << what;
      // Progress is read before each frame, so the last reading is 9/10 in the rows with 10 frames
      // and 11/12 in the row with 12, both above 0.85.
      EXPECT_GT(progress.back(), 0.85) << what;
    } else {
      EXPECT_EQ(progress.front(), -1.0) << what << ": no fade";
    }
    EXPECT_EQ(w.rt->scene_age(), 0.0) << what;
    // Even the longest frame allowed must not age the scene, or its opening would be cut short by
    // its own loading time.
    w.rt->run_frame(Runtime::kMaxFrameDt);  // the building's long frame
    EXPECT_EQ(w.rt->scene_age(), 0.0) << what;
    w.rt->run_frame(0.05);
    EXPECT_DOUBLE_EQ(w.rt->scene_age(), 0.05) << what;
  }
}

TEST(Runtime, ABadSceneOrUnknownNameLeavesTheCurrentSceneRunning) {
  World w({{"Good", "[" + probe("A") + "]"}, {"Bad", R"([{"name": "X", "components": [{"type": "Nope"}]}])"}});
  w.rt->load_scene_now("Good");
  EXPECT_FALSE(w.rt->load_scene("Missing"));
  // The call answers true because the name is in the build list; the file's contents turn out to
  // be wrong later, when the switch is carried out, and that error goes to the log.
  EXPECT_TRUE(w.rt->load_scene("Bad"));
  w.rt->run_frame(0.02);
  w.rt->run_frame(0.02);
  EXPECT_EQ(w.rt->active_scene_name(), "Good");
  EXPECT_NE(w.rt->find("A"), nullptr);
  ASSERT_GE(w.log.lines().size(), 2u);
  EXPECT_NE(w.log.lines()[0].text.find("\"Missing\" is not in the build list"), std::string::npos);
  EXPECT_NE(w.log.lines()[1].text.find("content/scenes/Bad.json: /objects/0/components/0/type: unknown component type \"Nope\""),
            std::string::npos)
      << w.log.lines()[1].text;
  // The immediate form has a caller to tell, so it throws where the delayed one logs.
  EXPECT_THROW(w.rt->load_scene_now("Bad"), ContentError);
  EXPECT_NE(w.rt->find("A"), nullptr) << "a failed load builds nothing and removes nothing";
}

TEST(Runtime, DisablingAComponentHoldsItsStepsButNotItsObject) {
  World w({{"S", "[" + probe("A", R"(, "record_steps": true)") + "]"}});
  w.rt->load_scene_now("S");
  w.rt->run_frame(0.02);
  w.take();
  auto* r = w.rt->find("A")->get_component<Recorder>();
  r->set_enabled(false);
  w.rt->run_frame(0.02);
  EXPECT_EQ(w.take(), (Journal{"A:disable"}));
  r->set_enabled(true);
  w.rt->run_frame(0.02);
  // Enabled again, it goes on with its steps at once and is not started a second time.
  EXPECT_EQ(w.take(), (Journal{"A:enable", "A:physics", "A:frame"}));
}

}  // namespace
}  // namespace qv::test
