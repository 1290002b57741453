/*
 * Writes scenes, templates, pieces and a build list as JSON into a temporary content folder, loads
 * them through a real library and runtime, and checks the objects that result or the error that is
 * raised. Each test makes its own Loaded, writes its files and only then loads. Recorder
 * components serve as the probe: their fields show what loading assigned, and the journal they
 * share shows which methods were called. Since loading and removing can add to that journal, tests
 * clear it just before the calls they check.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/MethodCall.h"
#include "support/TempContent.h"

namespace qv::test {
namespace {

// Unlike a fixture with a ready scene, this starts with no scene loaded, so a test can still write
// its files. The members are declared in order of dependence: the runtime is destroyed first, then
// the library, the log and the content.
struct Loaded {
  TempContent content;
  DebugLog log;
  std::unique_ptr<ContentLibrary> lib;
  std::unique_ptr<Runtime> rt;
  Loaded() {
    log.set_echo(false);
    lib = std::make_unique<ContentLibrary>(test_registry(), content.dir());
    rt = std::make_unique<Runtime>(*lib, log);
    // The journal lives outside this struct, so entries from an earlier test would otherwise
    // remain.
    journal().clear();
  }
  // Nothing is checked here: the path must lead to an object that has a Recorder.
  Recorder& rec(const std::string& path) { return *rt->find_path(path)->get_component<Recorder>(); }
};

// Gives one object named "R" without the list brackets, so callers can put other objects beside
// it. The argument must be a complete JSON object.
std::string rec_fields(const std::string& fields) {
  return R"({"name": "R", "components": [{"type": "Recorder", "fields": )" + fields + "}]}";
}

// The file and the path must match exactly, while the problem need only appear somewhere in the
// message.
struct BadCase {
  const char* name;
  std::string objects;   // the scene's "objects"
  std::string file;      // expected in the message
  std::string where;     // the JSON path
  std::string problem;   // part of what is wrong
};

class ContentErrors : public ::testing::TestWithParam<BadCase> {};

// A good scene is loaded first, so that a failed load can be shown to leave it in place and
// active. The extra files written here serve the template and include cases; the other cases
// ignore them.
TEST_P(ContentErrors, NameTheFileThePathAndTheProblemAndBuildNothing) {
  const BadCase& c = GetParam();
  Loaded w;
  w.content.scenes({{"Good", R"([{"name": "Stays"}])"}, {"S", c.objects}});
  w.content.write("templates/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  // This piece includes itself, which the IncludeCycle case relies on to end in an error and not
  // in endless recursion.
  w.content.write("pieces/Loop.json", R"({"objects": [{"include": "Loop"}]})");
  w.content.write("templates/Broken.json", R"({"objects": [{"name": "T", "components": [{"type": "Recorder", "fields": {"number": "x"}}]}]})");
  w.rt->load_scene_now("Good");
  try {
    w.rt->load_scene_now("S");
    // Reached only when no exception was thrown; FAIL then leaves the test at once.
    FAIL() << "loaded a bad scene";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), c.file) << e.what();
    EXPECT_EQ(e.json_path(), c.where) << e.what();
    EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
  }
  EXPECT_NE(w.rt->find("Stays"), nullptr);
  EXPECT_EQ(w.rt->active_scene_name(), "Good");
}

// Errors name files from "content/" on, not by the temporary folder they really lie in.
const std::string kScene = "content/scenes/S.json";

std::string repeated(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// Numeric cases sit outside the target type: -2147483649 is one below the smallest int, and 1e300
// is far above the largest float, about 3.4e38. Paths point at the innermost culprit, so the "two"
// in [1, "two"] is reported at numbers/1. For a broken template the path is the place in the scene
// that uses it, and the template's own file and path appear inside the problem text. The names
// become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    ::testing::Values(
        BadCase{"UnknownType", R"([{"name": "X", "components": [{"type": "Nope"}]}])", kScene, "/objects/0/components/0/type", "unknown component type \"Nope\""},
        BadCase{"UnknownField", "[" + rec_fields(R"({"lable": "x"})") + "]", kScene, "/objects/0/components/0/fields/lable", "has no field \"lable\""},
        BadCase{"WrongKind", "[" + rec_fields(R"({"label": 3})") + "]", kScene, "/objects/0/components/0/fields/label", "expected a string"},
        BadCase{"HugeInt", "[" + rec_fields(R"({"number": 99999999999})") + "]", kScene, "/objects/0/components/0/fields/number", "out of range for an int"},
        BadCase{"NegativeHugeInt", "[" + rec_fields(R"({"number": -2147483649})") + "]", kScene, "/objects/0/components/0/fields/number", "out of range"},
        BadCase{"FractionForInt", "[" + rec_fields(R"({"number": 1.5})") + "]", kScene, "/objects/0/components/0/fields/number", "whole number"},
        BadCase{"HugeFloat", "[" + rec_fields(R"({"amount": 1e300})") + "]", kScene, "/objects/0/components/0/fields/amount", "out of range for a float"},
        BadCase{"BadArrayItem", "[" + rec_fields(R"({"numbers": [1, "two"]})") + "]", kScene, "/objects/0/components/0/fields/numbers/1", "whole number"},
        BadCase{"DanglingRef", "[" + rec_fields(R"({"other": "Nowhere/Else"})") + "]", kScene, "/objects/0/components/0/fields/other", "no object at \"Nowhere/Else\""},
        BadCase{"AbsoluteRefMissing", "[" + rec_fields(R"({"other": "/Ghost"})") + "]", kScene, "/objects/0/components/0/fields/other", "no object at \"Ghost\""},
        BadCase{"RefWithoutComponent", "[" + rec_fields(R"({"peer": "Plain"})") + R"(, {"name": "Plain"}])", kScene, "/objects/0/components/0/fields/peer", "no component of the kind"},
        BadCase{"UnknownMethod", "[" + rec_fields(R"({"fired": [{"target": ".", "component": "Recorder", "method": "Pong"}]})") + "]", kScene, "/objects/0/components/0/fields/fired/0/method", "no callable method \"Pong\""},
        BadCase{"MissingArg", "[" + rec_fields(R"({"fired": [{"target": ".", "component": "Recorder", "method": "Add"}]})") + "]", kScene, "/objects/0/components/0/fields/fired/0", "needs a whole-number \"arg\""},
        BadCase{"ArgOnNoArgMethod", "[" + rec_fields(R"({"fired": [{"target": ".", "component": "Recorder", "method": "Ping", "arg": 1}]})") + "]", kScene, "/objects/0/components/0/fields/fired/0/arg", "takes no argument"},
        BadCase{"MissingName", R"([{"tag": "x"}])", kScene, "/objects/0", "needs a \"name\""},
        BadCase{"UnknownObjectKey", R"([{"name": "X", "positon": [1, 2]}])", kScene, "/objects/0/positon", "unknown key"},
        BadCase{"BadPosition", R"([{"name": "X", "position": [1]}])", kScene, "/objects/0/position", "expected [x, y]"},
        BadCase{"MissingTemplate", "[" + rec_fields(R"({"label": "ok"})") + R"(, {"name": "Y", "children": [{"name": "Z", "components": [{"type": "Recorder", "fields": {"spawn": "NoSuch"}}]}]}])", kScene, "/objects/1/children/0/components/0/fields/spawn", "template \"NoSuch\""},
        BadCase{"TemplateWithTwoRoots", R"([{"template": "Two"}])", kScene, "/objects/0/template", "exactly one root"},
        BadCase{"BrokenTemplateNamesItsOwnFile", R"([{"template": "Broken"}])", kScene, "/objects/0/template", "content/templates/Broken.json: /objects/0/components/0/fields/number"},
        BadCase{"IncludeCycle", R"([{"include": "Loop"}])", kScene, "/objects/0/include", "includes itself"},
        BadCase{"PathTraversal", R"([{"include": "../../etc/passwd"}])", kScene, "/objects/0/include", "not a valid content name"},
        BadCase{"TooDeep", std::string(80, '[') + std::string(80, ']'), kScene, "/objects" + repeated("/0", 63), "nested deeper than 64 levels"},
        BadCase{"NotJson", "[{\"name\": ", kScene, "/objects/0/name", "not valid JSON at line 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// One Recorder receives a value for each kind of field. "Target" comes after "R" in the scene, so
// references can be bound only once the later objects exist.
TEST(Content, FieldsOfEveryKindAreApplied) {
  Loaded w;
  w.content.scenes({{"S", R"([
    {"name": "R", "position": [1, 2], "rotation": 90, "scale": [2, 2], "tag": "box",
     "components": [{"type": "Recorder", "fields": {
       "label": "hello", "number": -2147483648, "amount": 2.5, "numbers": [1, 2, 3], "record_steps": true,
       "other": "Target/Kid", "peer": {"ref": "Target", "component": "Recorder"}, "spawn": "Copy",
       "fired": [{"target": "Target", "component": "Recorder", "method": "Add", "arg": 5},
                 {"target": ".", "component": "Recorder", "method": "Say", "arg": "hi"}]}}]},
    {"name": "Target", "components": [{"type": "Recorder", "fields": {"label": "T"}}], "children": [{"name": "Kid"}]}])"}});
  w.content.write("templates/Copy.json", R"({"objects": [{"name": "C"}]})");
  w.rt->load_scene_now("S");
  Recorder& r = w.rec("R");
  EXPECT_EQ(r.label, "hello");
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(r.number, -2147483647 - 1);
  EXPECT_FLOAT_EQ(r.amount, 2.5f);
  EXPECT_EQ(r.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(r.record_steps);
  EXPECT_EQ(r.other.get(), w.rt->find("Target/Kid"));
  // The object form names the component type beside the path, whereas "other" above is a plain
  // path to an object.
  EXPECT_EQ(r.peer.get(), &w.rec("Target"));
  EXPECT_EQ(r.spawn.name, "Copy");
  EXPECT_EQ(r.object().tag(), "box");
  EXPECT_EQ(r.object().position(), (Vec2{1, 2}));
  journal().clear();
  // Two bindings run: Add with 5 on Target, and Say with "hi" on the object itself, which "."
  // stands for. Add shows only in Target's number, going from 0 to 5, so the journal holds just
  // the Say entry, prefixed with the caller's label.
  r.fired.invoke();
  EXPECT_EQ(w.rec("Target").number, 5);
  EXPECT_EQ(journal(), (std::vector<std::string>{"hello:say hi"}));
}

// The same template is used twice in a scene, with and without overrides, and once more at run
// time. Each copy must be bound to its own child, never to the one of another copy.
TEST(Content, TemplateCopiesTakeOverridesAndResolveTheirOwnReferences) {
  Loaded w;
  w.content.write("templates/Grulk.json", R"({"objects": [{"name": "Grulk", "components": [{"type": "Recorder", "fields": {"label": "g", "number": 1, "other": "./Body"}}],
                                                "children": [{"name": "Body", "components": [{"type": "Recorder", "fields": {"label": "body"}}]}]}]})");
  w.content.scenes({{"S", R"([
    {"template": "Grulk", "name": "G1", "position": [3, 0]},
    {"template": "Grulk", "name": "G2", "overrides": [{"path": ".", "component": "Recorder", "fields": {"number": 7, "peer": "G1/Body"}},
                                                      {"path": "./Body", "component": "Recorder", "fields": {"label": "second body"}}]}])"}});
  w.rt->load_scene_now("S");
  // G1 has no overrides and keeps the template's 1, so the 7 given to G2 has not leaked into the
  // shared template.
  EXPECT_EQ(w.rec("G1").number, 1);
  EXPECT_EQ(w.rec("G1").other.get(), w.rt->find("G1/Body")) << "a copy's own references point into that copy";
  EXPECT_EQ(w.rec("G2").other.get(), w.rt->find("G2/Body"));
  EXPECT_EQ(w.rec("G2").number, 7);
  EXPECT_EQ(w.rec("G2").peer.get(), &w.rec("G1/Body")) << "override values speak in the scene's terms";
  EXPECT_EQ(w.rec("G2/Body").label, "second body");
  EXPECT_EQ(w.rt->find("G1")->position(), (Vec2{3, 0}));

  // A copy made at run time has its references bound by the time the call returns.
  SceneObject* copy = w.rt->instantiate(TemplateRef{"Grulk"}, {5, 5}, 45.0f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->get_component<Recorder>()->other.get(), copy->child("Body"));
  EXPECT_NEAR(copy->rotation(), 45.0f, 1e-4);
  // At run time an unknown template gives null and a log line naming the expected file, whereas a
  // scene that refers to a missing template throws.
  EXPECT_EQ(w.rt->instantiate(TemplateRef{"Unknown"}, {}, 0.0f), nullptr);
  EXPECT_NE(w.log.lines().back().text.find("content/templates/Unknown.json"), std::string::npos);
}

TEST(Content, PiecesAreIncludedInPlaceAndTheirAbsoluteReferencesReachTheScene) {
  Loaded w;
  w.content.write("pieces/Furniture.json", R"({"objects": [{"name": "Manager", "components": [{"type": "Recorder", "fields": {"other": "/Level/Goal"}}]}, {"name": "Hud"}]})");
  w.content.scenes({{"S", R"([{"name": "Level", "children": [{"name": "Goal"}]}, {"include": "Furniture"}, {"name": "Last"}])"}});
  w.rt->load_scene_now("S");
  std::vector<std::string> roots;
  for (const auto& r : w.rt->roots()) roots.push_back(r->name());
  // The piece's two objects become roots at the spot of the include, between Level and Last, with
  // no object wrapped around them.
  EXPECT_EQ(roots, (std::vector<std::string>{"Level", "Manager", "Hud", "Last"}));
  // The leading slash makes the path start at the scene's roots, so a piece can point at an object
  // it does not contain.
  EXPECT_EQ(w.rec("Manager").other.get(), w.rt->find("Level/Goal"));
}

// The opposite direction to the test above: here the scene's own object points into the piece. The
// space in the name is part of the path.
TEST(Content, ASceneReachesObjectsOfItsPiecesByAbsolutePath) {
  Loaded w;
  w.content.write("pieces/Furniture.json", R"({"objects": [{"name": "Main Camera", "children": [{"name": "Lens"}]}]})");
  w.content.scenes({{"S", R"([{"include": "Furniture"}, )" + rec_fields(R"({"other": "/Main Camera/Lens"})") + "]"}});
  w.rt->load_scene_now("S");
  EXPECT_EQ(w.rec("R").other.get(), w.rt->find("Main Camera/Lens"));
}

TEST(Content, EventBindingsToRemovedObjectsAreSkipped) {
  Loaded w;
  w.content.scenes({{"S", "[" + rec_fields(R"({"fired": [{"target": "T", "component": "Recorder", "method": "Ping"}]})") +
                              R"(, {"name": "T", "components": [{"type": "Recorder", "fields": {"label": "T"}}]}])"}});
  w.rt->load_scene_now("S");
  w.rt->remove(*w.rt->find("T"));
  // The frame lets the removal take effect before the event is fired.
  w.rt->run_frame(0.02);
  journal().clear();
  // The binding still exists but its target is gone; invoking it must neither crash nor record a
  // ping.
  w.rec("R").fired.invoke();
  EXPECT_TRUE(journal().empty());
}

// A call by names reaches the first component of the type that it may reach, and refuses, calling
// nothing, what the type cannot take; an event reaches a switched-off component too.
TEST(Content, CallsByNameReachTheFirstComponentTheyMayAndRefuseWhatTheTypeCannotTake) {
  struct Case {
    const char* name;
    const char* method;
    CallArg arg;
    CallReach reach;
    bool called;
    std::vector<std::string> journal;
  };
  // Every case runs on one object with two Recorders, "off" first and then "on". The enabled reach
  // passes over the first and gets "on:ping"; the any reach takes the first in order and gets
  // "off:ping". The last three refuse, so they expect an empty journal.
  const Case cases[] = {
      {"the first enabled one", "Ping", {}, CallReach::enabled, true, {"on:ping"}},
      {"a switched-off one when asked", "Ping", {}, CallReach::any, true, {"off:ping"}},
      {"with its argument", "Say", std::string("hi"), CallReach::enabled, true, {"on:say hi"}},
      {"no such method", "Pong", {}, CallReach::enabled, false, {}},
      {"an argument the method does not take", "Ping", 3, CallReach::enabled, false, {}},
      {"no argument for a method that needs one", "Say", {}, CallReach::enabled, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that nothing a call changed carries over to the next.
    Loaded w;
    w.content.scenes({{"S", R"([{"name": "R", "components": [{"type": "Recorder", "fields": {"label": "off"}},
                                                            {"type": "Recorder", "fields": {"label": "on"}}]}])"}});
    w.rt->load_scene_now("S");
    SceneObject& r = *w.rt->find("R");
    // Order matters: the disabled component must be the first, or both kinds of reach would pick
    // the same one.
    r.components()[0]->set_enabled(false);
    journal().clear();
    EXPECT_EQ(call_method(r, "Recorder", c.method, c.arg, c.reach), c.called);
    EXPECT_EQ(journal(), c.journal);
    // A type name that is not known is refused with false, not with an exception.
    EXPECT_FALSE(call_method(r, "NoSuchType", "Ping"));
  }
}

TEST(Content, TheBuildListRejectsDuplicatesAndUnsafeNames) {
  // In turn: a repeated scene, a name that climbs out of the folder, and a string where a list
  // belongs.
  for (const char* list : {R"({"scenes": ["A", "A"]})", R"({"scenes": ["../A"]})", R"({"scenes": "A"})"}) {
    Loaded w;
    // The library already exists at this point; the list is read when build_list is called, which
    // is where the error must surface.
    w.content.write("build.json", list);
    EXPECT_THROW(w.lib->build_list(), ContentError) << list;
  }
}

}  // namespace
}  // namespace qv::test
