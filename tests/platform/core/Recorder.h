/*
 * Turns engine callbacks into lines of text so that tests can compare the exact order of events.
 * Recorder components write label:event and PhaseSystem writes sys:phase, both into one shared
 * list, so their relative order is kept. A test gets them into scenes through test_registry, which
 * knows the single type name Recorder. The list outlives a test, so each user has to clear it
 * before relying on its contents.
 */
#pragma once
// Test components that write what happens to them into one shared journal.

#include <string>
#include <vector>

#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Runtime.h"

namespace qv::test {

// Being inline with a static local, this gives one list for the whole program, however many files
// include it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
 public:
  std::string label = "r";
  bool record_steps = false;  // physics and frame steps are noisy; off unless asked for
  TemplateRef spawn;          // copied on the first frame step
  ObjectRef other;
  Ref<Recorder> peer;
  int number = 0;
  float amount = 0.0f;
  std::vector<int> numbers;
  Event fired;

  // These names are what scene files use under fields, so renaming one breaks the scene texts in
  // the tests.
  static void describe(TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label)
        .field("record_steps", &Recorder::record_steps)
        .field("spawn", &Recorder::spawn)
        .field("other", &Recorder::other)
        .field("peer", &Recorder::peer)
        .field("number", &Recorder::number)
        .field("amount", &Recorder::amount)
        .field("numbers", &Recorder::numbers)
        .field("fired", &Recorder::fired)
        .method("Ping", &Recorder::Ping)
        .method("Add", &Recorder::Add)
        .method("Say", &Recorder::Say);
  }

  void Ping() { note("ping"); }
  void Add(int n) { number += n; }
  void Say(const std::string& s) { note("say " + s); }

  void note(const std::string& what) const { journal().push_back(label + ":" + what); }
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_scene_start() override { note("start"); }
  void on_physics_step() override {
    if (record_steps) note("physics");
  }
  void on_frame() override {
    if (record_steps) note("frame");
    // The flag is set before the copy is made, so one Recorder makes one copy however many frames
    // it runs. The position {1, 2} is what a test looks for.
    if (!spawn.empty() && !spawned_) {
      spawned_ = true;
      runtime().instantiate(spawn, {1, 2}, 0.0f);
    }
  }
  void on_remove() override { note("remove"); }

 private:
  bool spawned_ = false;
};

// Records the system phases of each frame.
class PhaseSystem : public EngineSystem {
 public:
  void physics_step(Runtime&, double) override { journal().push_back("sys:physics"); }
  void poll_input(Runtime&) override { journal().push_back("sys:input"); }
  void late_frame(Runtime&) override { journal().push_back("sys:late"); }
  void draw(Runtime&) override { journal().push_back("sys:draw"); }
};

inline TypeRegistry& test_registry() {
  // Built once on first use and then shared, so the type is registered a single time.
  static TypeRegistry reg = [] {
    TypeRegistry r;
    r.add<Recorder>("Recorder");
    return r;
  }();
  return reg;
}

}  // namespace qv::test
