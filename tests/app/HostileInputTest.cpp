// Every kind of JSON file the game reads, fed the values that used to abort it: the command must
// say which file and where, and exit 2 (or carry on with a warning where the game can do without
// the file), never die of a signal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempContent.h"

namespace {

// How one command ended. `code` is the exit status as the shell reports it, or -1 when the shell
// itself did not exit normally.
struct Outcome {
  bool signalled = false;
  int code = -1;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// `env` stands before the program in the command line, so the shell sets it for this one command.
// Both output files lie in `tmp` and are overwritten by the next run that uses the same folder.
Outcome run(const std::string& env, const std::string& args, const qv::test::TempContent& tmp) {
  const auto out = tmp.dir() / "stdout.txt", err = tmp.dir() / "stderr.txt";
  const std::string cmd = env + " '" + QV_APP_PATH + "' " + args + " >" + quoted(out) + " 2>" + quoted(err);
  const int status = std::system(cmd.c_str());
  Outcome o;
  // system() runs a shell, which reports a child's signal as 128 + N.
  o.signalled = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) > 128);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = slurp(out);
  o.err = slurp(err);
  return o;
}

// A value put where the file expects one ("@" in a kind's text), or a whole hostile file.
struct Value {
  const char* label;
  std::string text;
  // When true, `text` is the complete file and the kind's own text is not used.
  bool whole_file = false;
};

// The values are raw text because several of them, such as NaN or 1e400, could not be produced by
// dumping a JSON value. The deep nesting is balanced, 100,000 brackets each way, so it is valid
// JSON that tests depth and not syntax.
std::vector<Value> hostile_values() {
  return {
      {"1e400", "1e400"},
      {"-1e400", "-1e400"},
      {"NaN", "NaN"},
      {"Infinity", "-Infinity"},
      {"deep nesting", std::string(100'000, '[') + std::string(100'000, ']')},
      {"huge string", "\"" + std::string(5'000'000, 'x') + "\""},
      {"10 MB of whitespace", std::string(10'000'000, ' '), true},
      {"trailing garbage", "1} ]]", false},
      {"invalid UTF-8", "\"\xc3\x28\xff\"", false},
  };
}

// One file the game reads, with a valid text around the single "@" that a hostile value replaces.
struct Kind {
  const char* label;
  std::string file;  // inside the content folder, or the timeline or settings path
  std::string text;  // with "@" where the value goes
  bool game_goes_on = false;  // the file is optional: a warning, and play without it
};

// The scene names the Crate template and the Walls piece, so running scene A also reaches those
// two files when they are the hostile ones.
const std::string kScene = R"({"objects": [{"name": "Floor", "position": [0, 0]}, {"template": "Crate"}, {"include": "Walls"}]})";

std::vector<Kind> kinds() {
  return {
      {"scene", "scenes/A.json", R"({"objects": [{"name": "Floor", "position": [0, @]}]})"},
      {"template", "templates/Crate.json", R"({"objects": [{"name": "Crate", "rotation": @}]})"},
      {"piece", "pieces/Walls.json", R"({"objects": [{"name": "Wall", "scale": [@, 1]}]})"},
      {"build list", "build.json", R"({"scenes": ["A", @]})"},
      {"input timeline", "input.json", R"({"events": [{"t": @, "key": "back"}]})"},
      {"house-ads list", "ads/house_ads.json", R"([{"id": "a", "duration": @}])", true},
      {"settings", "config/quivorn/settings.json", R"({"ads": {"load_delay": @}})", true},
  };
}

// Each of the 7 kinds meets each of the 9 values in a fresh folder, 63 runs in all. A valid set of
// files is written first and then one file is replaced or added, so a failure can be laid to that
// file.
TEST(HostileInput, EveryFileKindGetsAClearMessageAndNeverASignal) {
  for (const Kind& kind : kinds()) {
    for (const Value& value : hostile_values()) {
      SCOPED_TRACE(std::string(kind.label) + " with " + value.label);
      qv::test::TempContent tmp;
      tmp.write("content/build.json", R"({"scenes": ["A"]})");
      tmp.write("content/scenes/A.json", kScene);
      tmp.write("content/templates/Crate.json", R"({"objects": [{"name": "Crate"}]})");
      tmp.write("content/pieces/Walls.json", R"({"objects": [{"name": "Wall"}]})");
      tmp.write("input.json", R"({"events": []})");
      std::string text = kind.text;
      // The kind's text must contain "@": without it find gives npos and replace throws. For the
      // build list and 1e400 the result is {"scenes": ["A", 1e400]}.
      if (value.whole_file) text = value.text;
      else text.replace(text.find('@'), 1, value.text);
      // Content files get the "content/" prefix, so "scenes/A.json" lands in
      // content/scenes/A.json. The timeline and the settings stay at the top of the folder, where
      // the command line and XDG_CONFIG_HOME point.
      const bool in_content = kind.file != "input.json" && kind.file.rfind("config/", 0) != 0;
      tmp.write((in_content ? "content/" : "") + kind.file, text);

      // Pointing XDG_CONFIG_HOME into the folder lets the settings case be found and keeps the
      // settings of whoever runs the tests out of the result.
      const Outcome o = run("XDG_CONFIG_HOME=" + quoted(tmp.dir() / "config"),
                            "sim --scene A --until 0.2 --content " + quoted(tmp.dir() / "content") + " --input " +
                                quoted(tmp.dir() / "input.json"),
                            tmp);
      // Messages are cut to 2000 characters, since a program that echoed a 5 MB string would flood
      // the test log.
      ASSERT_FALSE(o.signalled) << o.err.substr(0, 2000);
      const std::string name = std::filesystem::path(kind.file).filename().string();
      if (kind.game_goes_on) {
        EXPECT_EQ(o.code, 0) << o.err.substr(0, 2000);
        const auto log = nlohmann::json::parse(o.out)["log"];
        int warnings = 0;
        // Each log line that names the file adds one. The sum must be exactly 1: silence hides the
        // problem, and repeats would fill the log.
        for (const auto& line : log) warnings += line["line"].get<std::string>().find(name) != std::string::npos;
        EXPECT_EQ(warnings, 1) << log.dump(1);
      } else {
        EXPECT_EQ(o.code, 2) << o.err.substr(0, 2000);
        // After the file name comes a JSON path, which starts with a slash, as in "A.json:
        // /objects/0/position/1".
        EXPECT_NE(o.err.find(name + ": /"), std::string::npos) << "names the file and the place: " << o.err.substr(0, 2000);
        EXPECT_LT(o.err.size(), 2000u) << "one clear message, not the file echoed back";
      }
    }
  }
}

// Runs the shipped Demo scene with a number beyond the range of a double in the settings, and
// checks the wording of the warning, not just its presence.
TEST(HostileInput, SettingsThatCannotBeReadLeaveTheDefaultsAndOneWarning) {
  qv::test::TempContent tmp;
  tmp.write("config/quivorn/settings.json", R"({"ads": {"load_delay": 1e999}})");
  const Outcome o = run("XDG_CONFIG_HOME=" + quoted(tmp.dir() / "config"),
                        "sim --scene Demo --until 0.1 --content '" + std::string(QV_SOURCE_DIR) + "/content'", tmp);
  ASSERT_FALSE(o.signalled);
  ASSERT_EQ(o.code, 0) << o.err;
  const auto log = nlohmann::json::parse(o.out)["log"];
  std::vector<std::string> settings_lines;
  for (const auto& line : log)
    if (line["line"].get<std::string>().rfind("Settings:", 0) == 0) settings_lines.push_back(line["line"].get<std::string>());
  // This has to be an ASSERT, because the next check reads the first element.
  ASSERT_EQ(settings_lines.size(), 1u) << log.dump(1);
  EXPECT_NE(settings_lines[0].find("settings.json at /ads/load_delay: a number too large for a double"), std::string::npos)
      << settings_lines[0];
}

}  // namespace
