/*
 * Checks how the skeleton reader turns JSON into skeleton data and how it reports the documents it
 * refuses. One small valid document is the common starting point: a table of bad cases either
 * breaks a copy of it or supplies raw text, and two later tests dump it unchanged, to check a
 * normal load and to have a file on disk. Each bad case goes through the parser as text and must
 * end in a SkeletonError whose file, JSON path and problem agree with its row. The remaining tests
 * cover line numbers in syntax errors, bones listed before their parents, and loading from disk.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "SkeletonFixtures.h"
#include "platform/skeleton/SkeletonError.h"
#include "platform/skeleton/SkeletonReader.h"

namespace qv {
namespace {

using nlohmann::json;

// A valid document every bad case starts from: a two-bone arm, a slot, an aim, an animation.
json base_document() {
  // The order of the bones matters to the table below: root is 0, arm 1, hand 2 and aim 3, and
  // both the edits and expected paths such as /bones/2/name use these indices. Each call parses
  // afresh, so a change made for one case does not reach the next.
  return json::parse(R"({
    "version": 1,
    "bones": [
      {"name": "root"},
      {"name": "arm", "parent": "root", "position": [1, 0]},
      {"name": "hand", "parent": "arm", "position": [2, 0]},
      {"name": "aim", "parent": "root", "position": [3, 3]}
    ],
    "slots": [{"name": "blade", "bone": "hand", "show": "dull",
               "sprites": {"dull": {"path": "art/dull.svg", "size": [1, 1]}}}],
    "aims": [{"name": "point", "bones": ["arm", "hand"], "target": "aim"}],
    "animations": {"wave": {"duration": 1,
                            "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}},
                            "slots": {"blade": [{"time": 0, "show": "dull"}]}}}
  })");
}

// One refused document and the error it must give. A row uses either change or raw, and raw wins
// when it is not null, so rows with raw leave change empty.
struct BadFile {
  const char* label;
  std::function<void(json&)> change;  // applied to the base document
  const char* raw;                    // used instead when set
  // A JSON Pointer, compared in full; the empty string stands for the whole document, as when a
  // top-level key is missing.
  const char* path;
  // Only has to occur somewhere in the problem text, so the wording around it may vary.
  const char* problem;
};

// The non-const operator[] of nlohmann::json fills an array with nulls when the index is past its
// end, so i must stay within 0 to 3.
json& bone(json& d, int i) { return d["bones"][static_cast<std::size_t>(i)]; }
// Here a missing key would be inserted as null in the same way, so the document must still have
// its wave animation.
json& wave(json& d) { return d["animations"]["wave"]; }

// Malformed text, duplicate keys and 1e999 come as raw text because a json value cannot carry
// them: its objects keep one value per key, and 1e999 is past the largest double, about 1.8e308.
// By contrast 1e39 fits a double and survives dump(), but exceeds the largest float, about 3.4e38,
// so that row tests the narrower limit.
const std::vector<BadFile>& bad_files() {
  // For a missing key the path stops at the enclosing object: a bone without a name gives
  // /bones/1, while a wrong parent gives /bones/1/parent. In the row with keys out of order the
  // second key moves from time 1 to 0, equal to the first, so equal times are refused too. JSON
  // Pointer writes a '/' inside a name as ~1, hence /animations/up~1down.
  static const std::vector<BadFile> cases = {
      {"not JSON", {}, R"({"version": 1, "bones": [)", "/bones/0", "not valid JSON at line 1"},
      {"number beyond a double", {}, R"({"version": 1, "bones": [{"name": "root", "rotation": 1e999}]})", "/bones/0/rotation", "too large for a double"},
      {"duplicate key", {}, R"({"version": 1, "bones": [{"name": "root", "name": "other"}]})", "/bones/0/name", "duplicate key \"name\""},
      {"duplicate animation", {}, R"({"version": 1, "bones": [{"name": "root"}], "animations": {"a": {"duration": 1}, "a": {"duration": 2}}})",
       "/animations/a", "duplicate key \"a\""},
      {"top level is an array", {}, "[]", "", "expected an object, found array"},
      {"no version", [](json& d) { d.erase("version"); }, nullptr, "", "missing key 'version'"},
      {"future version", [](json& d) { d["version"] = 2; }, nullptr, "/version", "unsupported version 2"},
      {"unknown top key", [](json& d) { d["bonez"] = json::array(); }, nullptr, "/bonez", "unknown key 'bonez'"},
      {"comment not text", [](json& d) { d["comment"] = 3; }, nullptr, "/comment", "must be a string"},
      {"no bones", [](json& d) { d["bones"] = json::array(); }, nullptr, "/bones", "at least one bone"},
      {"bone without name", [](json& d) { bone(d, 1).erase("name"); }, nullptr, "/bones/1", "missing key 'name'"},
      {"duplicate bone", [](json& d) { bone(d, 2)["name"] = "arm"; }, nullptr, "/bones/2/name", "duplicate bone name 'arm' (first at /bones/1)"},
      {"unknown parent", [](json& d) { bone(d, 1)["parent"] = "nope"; }, nullptr, "/bones/1/parent", "no bone named 'nope'"},
      {"own parent", [](json& d) { bone(d, 1)["parent"] = "arm"; }, nullptr, "/bones/1/parent", "cycle: arm -> arm"},
      {"cycle", [](json& d) { bone(d, 1)["parent"] = "hand"; }, nullptr, "/bones/1/parent", "cycle: arm -> hand -> arm"},
      {"second root", [](json& d) { bone(d, 3).erase("parent"); }, nullptr, "/bones/3", "'root' is already the root"},
      {"position not a pair", [](json& d) { bone(d, 1)["position"] = "up"; }, nullptr, "/bones/1/position", "expected [x, y], found string"},
      {"position of three", [](json& d) { bone(d, 1)["position"] = {1, 2, 3}; }, nullptr, "/bones/1/position", "an array of 3"},
      {"rotation a boolean", [](json& d) { bone(d, 1)["rotation"] = true; }, nullptr, "/bones/1/rotation", "expected a number, found boolean"},
      {"beyond a float", [](json& d) { bone(d, 1)["scale"] = {1e39, 1}; }, nullptr, "/bones/1/scale/0", "out of range"},
      {"zero skeleton scale", [](json& d) { d["scale"] = {0, 1}; }, nullptr, "/scale", "must not be 0"},
      {"y_down not boolean", [](json& d) { d["y_down"] = "yes"; }, nullptr, "/y_down", "expected true or false"},
      {"slot on unknown bone", [](json& d) { d["slots"][0]["bone"] = "leg"; }, nullptr, "/slots/0/bone", "no bone named 'leg'"},
      {"slot shows unknown sprite", [](json& d) { d["slots"][0]["show"] = "shiny"; }, nullptr, "/slots/0/show", "no sprite named 'shiny'"},
      {"slot without show", [](json& d) { d["slots"][0].erase("show"); }, nullptr, "/slots/0", "missing key 'show'"},
      {"path leaves content", [](json& d) { d["slots"][0]["sprites"]["dull"]["path"] = "art/../../secret.svg"; }, nullptr,
       "/slots/0/sprites/dull/path", "'..'"},
      {"absolute path", [](json& d) { d["slots"][0]["sprites"]["dull"]["path"] = "/etc/x.svg"; }, nullptr,
       "/slots/0/sprites/dull/path", "relative"},
      {"drive path", [](json& d) { d["slots"][0]["sprites"]["dull"]["path"] = "C:\\x.svg"; }, nullptr,
       "/slots/0/sprites/dull/path", "only use '/'"},
      {"not a picture", [](json& d) { d["slots"][0]["sprites"]["dull"]["path"] = "art/dull.txt"; }, nullptr,
       "/slots/0/sprites/dull/path", ".svg or .png"},
      {"flat sprite", [](json& d) { d["slots"][0]["sprites"]["dull"]["size"] = {1, 0}; }, nullptr,
       "/slots/0/sprites/dull/size", "greater than 0"},
      {"aim of three bones", [](json& d) { d["aims"][0]["bones"] = {"root", "arm", "hand"}; }, nullptr, "/aims/0/bones", "one or two bones"},
      {"aim chain not parent and child", [](json& d) { d["aims"][0]["bones"] = {"hand", "arm"}; }, nullptr, "/aims/0/bones/1",
       "must be a child of 'hand'"},
      {"aim tip above chain", [](json& d) { d["aims"][0]["tip"] = "arm"; }, nullptr, "/aims/0/tip", "'hand' or hang below it"},
      {"aim target in chain", [](json& d) { d["aims"][0]["target"] = "hand"; }, nullptr, "/aims/0/target", "hangs from the chain"},
      {"aim mix too big", [](json& d) { d["aims"][0]["mix"] = 2; }, nullptr, "/aims/0/mix", "between 0 and 1"},
      {"animation without duration", [](json& d) { wave(d).erase("duration"); }, nullptr, "/animations/wave", "missing key 'duration'"},
      {"negative duration", [](json& d) { wave(d)["duration"] = -1; }, nullptr, "/animations/wave/duration", "negative"},
      {"animation keys unknown bone", [](json& d) { wave(d)["bones"]["leg"] = wave(d)["bones"]["arm"]; }, nullptr,
       "/animations/wave/bones/leg", "no bone named 'leg'"},
      {"keys out of order", [](json& d) { wave(d)["bones"]["arm"]["rotate"][1]["time"] = 0; }, nullptr,
       "/animations/wave/bones/arm/rotate/1/time", "time order"},
      {"key after the end", [](json& d) { wave(d)["bones"]["arm"]["rotate"][1]["time"] = 1.5; }, nullptr,
       "/animations/wave/bones/arm/rotate/1/time", "after the animation's end"},
      {"misspelt key field", [](json& d) { wave(d)["bones"]["arm"]["rotate"][0]["angel"] = 1; }, nullptr,
       "/animations/wave/bones/arm/rotate/0/angel", "unknown key 'angel'"},
      {"track without keys", [](json& d) { wave(d)["bones"]["arm"]["rotate"] = json::array(); }, nullptr,
       "/animations/wave/bones/arm/rotate", "at least one key"},
      {"switch to unknown sprite", [](json& d) { wave(d)["slots"]["blade"][0]["show"] = "shiny"; }, nullptr,
       "/animations/wave/slots/blade/0/show", "no sprite named 'shiny'"},
      {"switch on unknown slot", [](json& d) { wave(d)["slots"]["shield"] = wave(d)["slots"]["blade"]; }, nullptr,
       "/animations/wave/slots/shield", "no slot named 'shield'"},
      {"slash in a name is escaped", [](json& d) { d["animations"]["up/down"] = json::object(); }, nullptr,
       "/animations/up~1down", "missing key 'duration'"},
  };
  return cases;
}

TEST(SkeletonReader, BadFilesNameTheFileThePathAndTheProblem) {
  for (const BadFile& c : bad_files()) {
    // All rows share the same assertions, so the label is what tells a failing row from the
    // others.
    SCOPED_TRACE(c.label);
    std::string text;
    // Looking at raw first also keeps an empty change from being called, which would throw
    // std::bad_function_call.
    if (c.raw) {
      text = c.raw;
    } else {
      json d = base_document();
      c.change(d);
      // nlohmann::json sorts object keys, so the dumped text has aims and animations ahead of
      // bones, and names must resolve whatever the key order.
      text = d.dump();
    }
    try {
      (void)SkeletonData::parse(text, "content/skeletons/bad.json");
      // Non-fatal, so a document that loads by mistake does not hide the rows after it.
      ADD_FAILURE() << "loaded";
    } catch (const SkeletonError& e) {
      EXPECT_EQ(e.file(), "content/skeletons/bad.json");
      EXPECT_EQ(e.json_path(), c.path);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
      EXPECT_NE(std::string(e.what()).find("content/skeletons/bad.json: "), std::string::npos);
    }
  }
}

TEST(SkeletonReader, NotJsonGivesTheLineAndColumn) {
  try {
    (void)SkeletonData::parse("{\n  \"version\": 1,\n  \"bones\": [}\n", "x.json");
    ADD_FAILURE() << "loaded";
  } catch (const SkeletonError& e) {
    // The '}' that meets a still open array is on the third line of the text, so lines count from
    // 1.
    EXPECT_NE(e.problem().find("line 3"), std::string::npos) << e.problem();
  }
}

TEST(SkeletonReader, ReadsTheWholeDocument) {
  const auto data = SkeletonData::parse(base_document().dump(), "ok.json");
  // Fatal on a mismatch, because the next lines index into the vector.
  ASSERT_EQ(data->bones().size(), 4u);
  // A parent is held as an index in document order: hand is bone 2 and its parent is arm, bone 1.
  EXPECT_EQ(data->bones()[2].parent, data->find_bone("arm"));
  EXPECT_EQ(data->bones()[1].position, (Vec2{1, 0}));
  EXPECT_EQ(data->find_slot("blade"), 0);
  // An index among the slot's sprites; dull is the only one, so it is 0.
  EXPECT_EQ(data->slots()[0].setup_sprite, 0);
  ASSERT_EQ(data->aims().size(), 1u);
  EXPECT_EQ(data->aims()[0].tip, data->find_bone("hand"));  // the tip defaults to the chain's end
  ASSERT_NE(data->find_animation("wave"), nullptr);
  // The wave animation has a rotate track for arm and none for the bone called aim.
  EXPECT_TRUE(data->rotation_animated(data->find_bone("arm")));
  EXPECT_FALSE(data->rotation_animated(data->find_bone("aim")));
}

// The file lists hand as 0, arm as 1 and root as 2, so the only update order with every parent
// first is 2, 1, 0.
TEST(SkeletonReader, BonesMayBeListedBeforeTheirParents) {
  const auto data = test::load(R"({"version": 1, "bones": [
    {"name": "hand", "parent": "arm", "position": [2, 0]},
    {"name": "arm", "parent": "root", "position": [1, 0]},
    {"name": "root"}]})");
  const auto& order = data->update_order();
  // Turns a bone index into its place in the update order; a smaller result means an earlier
  // update.
  const auto pos = [&](int b) { return std::find(order.begin(), order.end(), b) - order.begin(); };
  EXPECT_LT(pos(data->find_bone("root")), pos(data->find_bone("arm")));
  EXPECT_LT(pos(data->find_bone("arm")), pos(data->find_bone("hand")));
}

TEST(SkeletonReader, FilesOnDisk) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_skeleton_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(good) << base_document().dump();
  // source() gives back the name passed as the second argument, not the path on disk; errors use
  // that name as well.
  EXPECT_EQ(SkeletonData::load_file(good, "skeletons/good.json")->source(), "skeletons/good.json");

  try {
    (void)SkeletonData::load_file(dir / "missing.json", "skeletons/missing.json");
    ADD_FAILURE() << "loaded";
  } catch (const SkeletonError& e) {
    EXPECT_EQ(e.file(), "skeletons/missing.json");
    EXPECT_EQ(e.problem(), "no such file");
  }
  EXPECT_THROW((void)SkeletonData::load_file(dir), SkeletonError);  // a folder is not a file
  // The checks above do not return early on failure, so a failed one still reaches this cleanup.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv
