/*
 * Exercises coroutine tasks started on a component: when they first run, how their waits follow
 * game time, frames and physics steps, and how they stop or fail. A TaskWorld loads a small scene
 * and offers the Recorder on object A as the owner. The tests start tasks there, advance the
 * runtime frame by frame, then read the shared journal, a counter or the log.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/TempContent.h"

namespace qv::test {
namespace {

struct TaskWorld {
  // Declaration order matters: the library is built on the content folder and the runtime on the
  // library and log, so reverse destruction takes the runtime down first.
  TempContent content;
  DebugLog log;
  std::unique_ptr<ContentLibrary> lib;
  std::unique_ptr<Runtime> rt;
  Recorder* owner = nullptr;

  TaskWorld() {
    content.scenes({{"S", R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"label": "A"}}]}, {"name": "B"}])"}});
    log.set_echo(false);
    lib = std::make_unique<ContentLibrary>(test_registry(), content.dir());
    rt = std::make_unique<Runtime>(*lib, log);
    rt->load_scene_now("S");
    rt->run_frame(0.0);
    owner = rt->find("A")->get_component<Recorder>();
    // Cleared last, because the journal is shared and a test must see only what its own tasks
    // write.
    journal().clear();
  }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) rt->run_frame(dt);
  }
};

// Notes the game time at which each wait ended.
Task waiter(Runtime* rt, double seconds, int times) {
  for (int i = 0; i < times; ++i) {
    co_await wait_seconds(seconds);
    // Rounded to whole hundredths so that inexact sums still compare: three frames of 0.1 give
    // 0.30000000000000004, noted as 30.
    journal().push_back("woke " + std::to_string(static_cast<int>(rt->time() * 100 + 0.5)));
  }
}

Task frame_counter(int* count) {
  for (;;) {
    co_await next_frame();
    ++*count;
  }
}

TEST(Tasks, RunAtOnceToTheirFirstWaitThenFollowGameTime) {
  TaskWorld w;
  // The runtime is a parameter and not a capture: the lambda object dies with this statement,
  // while parameters are copied into the coroutine's frame.
  w.owner->start_task("w", [](Runtime* rt) -> Task {
    journal().push_back("began");
    co_await wait_seconds(0.25);
    journal().push_back("woke " + std::to_string(static_cast<int>(rt->time() * 100 + 0.5)));
  }(w.rt.get()));
  EXPECT_EQ(journal(), (std::vector<std::string>{"began"}));
  w.frames(2);
  EXPECT_EQ(journal().size(), 1u);
  w.frames(1);  // t = 0.3 >= 0.25
  EXPECT_EQ(journal().back(), "woke 30");
  EXPECT_EQ(w.rt->task_count(), 0u);
}

TEST(Tasks, TimeScaleZeroHoldsWaitsAndHalfSpeedDoublesThem) {
  TaskWorld w;
  w.owner->start_task("w", waiter(w.rt.get(), 0.5, 1));
  w.rt->set_time_scale(0.0f);
  w.frames(20);
  EXPECT_TRUE(journal().empty()) << "frozen time must hold the wait";
  w.rt->set_time_scale(0.5f);
  w.frames(9);  // 0.45 s of game time
  EXPECT_TRUE(journal().empty());
  // The tenth frame adds the last 0.05 and reaches 0.5; the 20 frozen frames added nothing.
  w.frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"woke 50"}));
}

TEST(Tasks, AZeroWaitStillWaitsForTheNextFrame) {
  TaskWorld w;
  w.owner->start_task("w", waiter(w.rt.get(), 0.0, 2));
  EXPECT_TRUE(journal().empty());
  w.frames(1);
  EXPECT_EQ(journal().size(), 1u);
  w.frames(1);
  EXPECT_EQ(journal().size(), 2u);
}

TEST(Tasks, StopByNameStopsOnlyThatNameAndStopAllStopsEverything) {
  TaskWorld w;
  int a = 0, b = 0, c = 0;
  w.owner->start_task("count", frame_counter(&a));
  w.owner->start_task("count", frame_counter(&b));
  w.owner->start_task("other", frame_counter(&c));
  w.frames(2);
  w.owner->stop_task("count");
  EXPECT_FALSE(w.owner->task_running("count"));
  EXPECT_TRUE(w.owner->task_running("other"));
  w.frames(2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2) << "every task of that name stops";
  EXPECT_EQ(c, 4);
  w.owner->stop_all_tasks();
  w.frames(2);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(w.rt->task_count(), 0u);
}

TEST(Tasks, ATaskMayStopItselfAndTasksEndWithTheirObject) {
  TaskWorld w;
  w.owner->start_task("self", [](Recorder* me) -> Task {
    co_await next_frame();
    me->stop_task("self");
    journal().push_back("after stop");  // the rest of this resumption still runs
    co_await next_frame();
    journal().push_back("never");
  }(w.owner));
  int count = 0;
  w.owner->start_task("count", frame_counter(&count));
  w.frames(3);
  EXPECT_EQ(journal(), (std::vector<std::string>{"after stop"}));
  w.rt->remove(w.owner->object());
  w.frames(1);
  // Three frames counted to 3, and the frame after the removal request resumes the task once more.
  EXPECT_EQ(count, 4) << "still resumed in the frame its object was asked to go";
  w.frames(3);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(w.rt->task_count(), 0u);
}

TEST(Tasks, PhysicsStepWaitsResumeAfterEachStep) {
  TaskWorld w;
  w.owner->start_task("p", [](int* n) -> Task {
    for (;;) {
      co_await next_physics_step();
      ++*n;
    }
  }(&w.owner->number));
  w.rt->run_frame(0.1);  // five steps of 0.02
  EXPECT_EQ(w.owner->number, 5);
  // Shorter than one step of 0.02, so no step runs and the task isn't resumed.
  w.rt->run_frame(0.01);
  EXPECT_EQ(w.owner->number, 5);
}

TEST(Tasks, AFailingTaskIsLoggedAndEndsAlone) {
  TaskWorld w;
  w.owner->start_task("bad", [](int) -> Task {
    co_await next_frame();
    throw std::runtime_error("boom");
  }(0));
  int count = 0;
  w.owner->start_task("count", frame_counter(&count));
  // The throw comes in the first frame; the second shows the other task still being resumed.
  w.frames(2);
  EXPECT_EQ(count, 2);
  ASSERT_FALSE(w.log.lines().empty());
  EXPECT_EQ(w.log.lines().back().text, "Task \"bad\" on A failed: boom");
}

}  // namespace
}  // namespace qv::test
