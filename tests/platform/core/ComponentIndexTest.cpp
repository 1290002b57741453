// The runtime's live lists must always say what a walk of the scene would: the same components,
// in the same order, whatever was made, moved, hidden, renamed or removed in between.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/TempContent.h"

namespace qv::test {
namespace {

// An interface beside Component, as Clickable is.
class Pressable {
 public:
  virtual ~Pressable() = default;
  virtual int presses() const = 0;
};

class Knob : public Component, public Pressable {
 public:
  int presses() const override { return 1; }
};

// Writes no step hook of its own, but inherits Recorder's.
class QuietRecorder : public Recorder {};

struct World {
  TempContent content;
  DebugLog log;
  std::unique_ptr<ContentLibrary> lib;
  std::unique_ptr<Runtime> rt;

  explicit World(const std::string& scene) {
    content.scenes({{"S", scene}, {"T", "[]"}});
    log.set_echo(false);
    lib = std::make_unique<ContentLibrary>(test_registry(), content.dir());
    rt = std::make_unique<Runtime>(*lib, log);
    rt->load_scene_now("S");
    journal().clear();
  }
};

// What a walk of the whole scene finds: live components that are a T, in scene order.
template <class T>
std::vector<const T*> walked(const Runtime& rt) {
  std::vector<const T*> out;
  rt.for_each_object([&](SceneObject& o) {
    for (const auto& c : o.components())
      if (auto* t = dynamic_cast<const T*>(c.get()); t && c->is_live()) out.push_back(t);
  });
  return out;
}

template <class T>
std::vector<const T*> listed(const Runtime& rt) {
  std::vector<const T*> out;
  for (const T* t : rt.components<T>()) out.push_back(t);
  return out;
}

template <class T>
void expect_lists_match_walk(const Runtime& rt, const std::string& after) {
  EXPECT_EQ(listed<T>(rt), walked<T>(rt)) << "after " << after;
}

std::string rec(const std::string& name, const std::string& children = "[]", bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "Recorder", "fields": {"label": ")" + name + R"("}}], "children": )" + children + "}";
}

TEST(ComponentIndex, LiveListsFollowEveryChangeOfTheSceneInSceneOrder) {
  World w("[" + rec("A", "[" + rec("A1") + "," + rec("A2", "[]", false) + "]") + "," + rec("B") + "," + rec("C") + "]");
  Runtime& rt = *w.rt;
  // Asked before the changes, so every step below has to keep them, not rebuild them.
  ASSERT_EQ(listed<Recorder>(rt).size(), 4u);
  ASSERT_EQ(listed<Component>(rt).size(), 4u);
  SceneObject& a = *rt.find("A");
  SceneObject& b = *rt.find("B");
  SceneObject& c = *rt.find("C");

  // Each change, then the lists checked against a walk: for a class, a base and an interface.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"a child made under the first root (it goes in the middle)", [&] { rt.add_component<Recorder>(rt.create_object("A3", &a)); }},
      {"a second component on an object (after its first)", [&] { rt.add_component<Knob>(b); }},
      {"a hidden child shown", [&] { rt.find_path("A/A2")->set_active(true); }},
      {"a parent hidden", [&] { a.set_active(false); }},
      {"a parent shown again", [&] { a.set_active(true); }},
      {"a component disabled", [&] { b.get_component<Recorder>()->set_enabled(false); }},
      {"disabled and enabled again before anyone looked", [&] {
         c.get_component<Recorder>()->set_enabled(false);
         c.get_component<Recorder>()->set_enabled(true);
       }},
      {"the last root moved under the first", [&] { c.set_parent(&a); }},
      {"an object kept across loads (kept objects come first)", [&] { rt.keep_across_loads(b); }},
      {"a component enabled again after the move", [&] { b.get_component<Recorder>()->set_enabled(true); }},
      {"an object removed", [&] {
         rt.remove(*rt.find_path("A/A1"));
         rt.run_frame(0.0);
       }},
      {"the scene replaced (the kept object stays)", [&] {
         rt.load_scene_now("T");
       }},
  };
  for (const auto& [what, change] : steps) {
    change();
    expect_lists_match_walk<Recorder>(rt, what);
    expect_lists_match_walk<Component>(rt, what);
    expect_lists_match_walk<Pressable>(rt, what);
    EXPECT_EQ(rt.find_first<Recorder>(), walked<Recorder>(rt).empty() ? nullptr : walked<Recorder>(rt).front()) << "after " << what;
  }
  EXPECT_EQ(listed<Pressable>(rt).size(), 1u) << "the knob rides along on the kept object";
}

TEST(ComponentIndex, AListAskedForLateSeesWhatIsAlreadyThereAndWhatComesAfter) {
  World w("[" + rec("A") + "]");
  Runtime& rt = *w.rt;
  SceneObject& a = *rt.find("A");
  rt.add_component<Knob>(a);
  a.get_component<Recorder>()->set_enabled(false);  // dead, not yet dropped from the lists asked so far
  expect_lists_match_walk<Pressable>(rt, "first asked");
  a.get_component<Recorder>()->set_enabled(true);
  expect_lists_match_walk<Recorder>(rt, "a component that died and lived again before its list was made");
  rt.add_component<Knob>(rt.create_object("B"));
  expect_lists_match_walk<Pressable>(rt, "a second knob");
}

TEST(ComponentIndex, LookupsByNameFollowRenamesRemovalsAndSceneOrder) {
  World w(R"([{"name": "Twin", "children": [{"name": "Twin"}]}, {"name": "Solo"}])");
  Runtime& rt = *w.rt;
  SceneObject* outer = rt.find_path("Twin");
  SceneObject* inner = rt.find_path("Twin/Twin");
  EXPECT_EQ(rt.find("Twin"), outer) << "the first in scene order";
  // A new object of the same name made before the outer one in scene order (a kept root).
  SceneObject& early = rt.create_object("Twin");
  rt.keep_across_loads(early);
  EXPECT_EQ(rt.find("Twin"), &early);
  early.set_active(false);
  EXPECT_EQ(rt.find("Twin"), outer) << "hidden objects are not found";
  outer->set_name("Renamed");
  EXPECT_EQ(rt.find("Twin"), inner);
  EXPECT_EQ(rt.find("Renamed"), outer);
  rt.remove(*inner);
  rt.run_frame(0.0);
  EXPECT_EQ(rt.find("Twin"), nullptr) << "a removed object is not found";
  EXPECT_EQ(rt.find("Solo")->name(), "Solo");

  // Tags the same way: every active object with the tag, in scene order, as tags change.
  auto tagged = [&](const char* tag) {
    std::vector<std::string> out;
    for (SceneObject* o : rt.find_all_with_tag(tag)) out.push_back(o->path());
    return out;
  };
  rt.find("Solo")->set_tag("Grulk");
  outer->set_tag("Grulk");
  early.set_active(true);
  early.set_tag("Grulk");
  EXPECT_EQ(tagged("Grulk"), (std::vector<std::string>{"Twin", "Renamed", "Solo"})) << "kept first, then the scene";
  outer->set_tag("Untagged");
  early.set_active(false);
  EXPECT_EQ(tagged("Grulk"), (std::vector<std::string>{"Solo"}));
}

TEST(ComponentIndex, OnlyClassesWithAStepHookAreStepped) {
  World w(R"([{"name": "A", "components": [{"type": "Recorder", "fields": {"label": "A", "record_steps": true}}]}])");
  Runtime& rt = *w.rt;
  auto& quiet = rt.add_component<QuietRecorder>(*rt.find("A"));
  quiet.label = "Q";
  quiet.record_steps = true;
  rt.run_frame(0.02);
  journal().clear();
  rt.run_frame(0.02);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:physics", "Q:physics", "A:frame", "Q:frame"}))
      << "a class that inherits its hooks is stepped like the class it inherits them from";
  static_assert(!hooks_of<Knob, Component>().frame && !hooks_of<Knob, Component>().physics);
  static_assert(hooks_of<QuietRecorder, Component>().frame && hooks_of<QuietRecorder, Component>().physics);
}

TEST(ComponentIndex, ASystemAddedAfterALookupIsFound) {
  World w("[]");
  EXPECT_EQ(w.rt->system<PhaseSystem>(), nullptr);
  auto* sys = new PhaseSystem;
  w.rt->add_system(std::unique_ptr<EngineSystem>(sys));
  EXPECT_EQ(w.rt->system<PhaseSystem>(), sys) << "a kept \"none\" must not outlive the next system";
  EXPECT_EQ(w.rt->system<EngineSystem>(), sys);
}

}  // namespace
}  // namespace qv::test
