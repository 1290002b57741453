/*
 * Runs the program's sim, screenshot and store commands through the shell and checks what a script
 * calling them would rely on: exit codes, the JSON report and the files left behind. Unusable
 * arguments, scenes or timelines must give 2, while output or a store that cannot be written must
 * give 1. Stderr is dropped on the way, so the checks rest on the exit code, stdout and the disk.
 * Tests that need files make their own temporary folder, so they share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "RunApp.h"
#include "support/TempContent.h"

namespace {

using Result = qv::test::AppRun;

// The arguments pass through a shell, so a case may carry its own redirection, such as ">
// /dev/full".
Result run(const std::string& args) { return qv::test::run_app(args); }

// The path is quoted for the shell, but there is no space at either end: callers add the spaces
// between arguments.
const std::string kContent = std::string("--content '") + QV_SOURCE_DIR + "/content'";

TEST(Sim, TheSameArgumentsGiveAByteIdenticalReport) {
  qv::test::TempContent tmp;
  // The press, the release and the key all fall before 2.5 seconds, the end of the run, so the
  // comparison covers input handling as well.
  tmp.write("input.json", R"({"events": [{"t": 0.5, "pointer": "down", "screen": [100, 200]}, {"t": 0.7, "pointer": "up"}, {"t": 1, "key": "back"}]})");
  const std::string args = "sim -q --scene Demo --until 2.5 " + kContent + " --input '" + (tmp.dir() / "input.json").string() + "'";
  // Two separate processes, so anything that differs from run to run, such as a wall-clock time or
  // a memory address in the report, would show as a difference.
  const Result a = run(args), b = run(args);
  ASSERT_EQ(a.code, 0);
  ASSERT_EQ(b.code, 0);
  EXPECT_FALSE(a.out.empty());
  EXPECT_EQ(a.out, b.out);
  // Two equal reports could both lack something, so the expected sections are looked for as well.
  for (const char* section : {"\"scene\"", "\"time\"", "\"frames\"", "\"store\"", "\"log\"", "\"sounds\"", "\"objects\""})
    EXPECT_NE(a.out.find(section), std::string::npos) << section;
  EXPECT_NE(a.out.find("Doomed: removed at 1.00"), std::string::npos);
}

TEST(Sim, BadArgumentsScenesAndInputFilesExitWithTwo) {
  qv::test::TempContent tmp;
  tmp.write("bad.json", R"({"events": [{"t": "soon", "pointer": "down"}]})");
  tmp.write("notjson.json", "{{{");
  // Exit code 2 means the value is refused, not clamped to something usable: 3601 seconds must not
  // quietly become a shorter run.
  const std::vector<std::string> cases = {
      "sim -q --scene NoSuchScene " + kContent,
      "sim -q " + kContent,  // no scene
      "sim -q --scene Demo --until forever " + kContent,
      "sim -q --scene Demo --frame-dt 0 " + kContent,
      "sim -q --scene Demo --frame-dt 1e-300 " + kContent,  // would never end
      "sim -q --scene Demo --frame-dt 0.0009 " + kContent,
      "sim -q --scene Demo --until nan " + kContent,
      "sim -q --scene Demo --until 1e400 " + kContent,
      "sim -q --scene Demo --until 3601 " + kContent,
      "sim -q --scene Demo --screen 16385x1080 " + kContent,
      "screenshot -q --scene Demo --screen 8193x100 --out x.png " + kContent,
      "sim -q --scene Demo --input /dev/zero " + kContent,  // read up to the cap, not until memory runs out
      "sim -q --scene Demo --screen 1920by1080 " + kContent,
      "sim -q --scene Demo " + kContent + " --input '" + (tmp.dir() / "bad.json").string() + "'",
      "sim -q --scene Demo " + kContent + " --input '" + (tmp.dir() / "notjson.json").string() + "'",
      "sim -q --scene Demo " + kContent + " --input '" + (tmp.dir() / "missing.json").string() + "'",
      "sim -q --scene ../../etc/passwd " + kContent,
      "frobnicate",
  };
  for (const auto& c : cases) EXPECT_EQ(run(c).code, 2) << c;
}

TEST(Sim, TraceContactsListsTheArrowsBouncesAndCrossingsInOrder) {
  // The recorded timeline that lies beside the level serves as input, so a change to the level or
  // to its demo can change this trace.
  const std::string level = std::string(QV_SOURCE_DIR) + "/content/scenes/Level1.demo.json";
  const Result r = run("sim -q --scene Level1 --until 9 --trace contacts " + kContent + " --input '" + level + "'");
  ASSERT_EQ(r.code, 0);
  const auto report = nlohmann::json::parse(r.out);
  ASSERT_TRUE(report.contains("contacts"));
  const auto& trace = report["contacts"];
  // An empty trace would pass the loop below without checking the order of anything.
  ASSERT_FALSE(trace.empty());
  double last = 0;
  bool crossed_grulk = false;
  for (const auto& e : trace) {
    // Equal times are accepted, since several contacts can fall at the same moment; only a step
    // back in time fails.
    EXPECT_GE(e["t"].get<double>(), last) << "the trace is in time order";
    last = e["t"].get<double>();
    // One match anywhere in the trace is enough, but the names must come in this order, Grulk as
    // "a" and Arrow as "b".
    crossed_grulk = crossed_grulk || (e["event"] == "trigger_begin" && e["a"] == "Grulk" && e["b"] == "Arrow");
  }
  EXPECT_TRUE(crossed_grulk) << trace.dump();
  EXPECT_EQ(run("sim -q --scene Level1 --until 1 --trace bounces " + kContent).code, 2) << "an unknown trace is a usage error";
  EXPECT_FALSE(run("sim -q --scene Demo --until 0.1 " + kContent).out.find("\"contacts\"") != std::string::npos)
      << "no trace unless asked for";
}

TEST(Sim, ReportGoesToTheFileWhenAsked) {
  qv::test::TempContent tmp;
  const auto file = tmp.dir() / "report.json";
  const Result r = run("sim -q --scene Demo --until 0.1 " + kContent + " --report '" + file.string() + "'");
  EXPECT_EQ(r.code, 0);
  // The report goes to the file instead of stdout, not to both.
  EXPECT_TRUE(r.out.empty());
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\"scene\": \"Demo\""), std::string::npos);
}

TEST(Sim, OutputThatCannotBeWrittenExitsWithOneAndLeavesNoFile) {
  qv::test::TempContent tmp;
  const std::string shot = "screenshot -q --scene Demo --at 0.1 --screen 64x64 " + kContent;
  const std::string sim = "sim -q --scene Demo --until 0.1 " + kContent;
  // `left` stays empty where there is no path to check: /dev/full, for one, exists before and
  // after the command.
  struct Case {
    std::string args;
    std::filesystem::path left;  // must not exist afterwards
  };
  tmp.write("file.txt", "not a folder");
  // On Linux each write to /dev/full fails as if the disk were full. The other cases use a missing
  // folder, a folder in place of a file, and the plain file.txt in place of a folder.
  const std::vector<Case> cases = {
      {sim + " > /dev/full", {}},
      {sim + " --report /dev/full", {}},
      {sim + " --report '" + (tmp.dir() / "no/such/folder/r.json").string() + "'", tmp.dir() / "no/such/folder/r.json"},
      {sim + " --report '" + tmp.dir().string() + "'", {}},
      {shot + " --out /dev/full", {}},
      {"store list --store '" + (tmp.dir() / "prefs.sqlite").string() + "' > /dev/full", {}},
      {sim + " --store '" + (tmp.dir() / "file.txt/prefs.sqlite").string() + "'", {}},  // a store that keeps nothing
      {shot + " --out '" + (tmp.dir() / "none/shot.png").string() + "'", tmp.dir() / "none/shot.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args).code, 1) << c.args;
    if (!c.left.empty()) EXPECT_FALSE(std::filesystem::exists(c.left)) << c.args;
  }
  // The same commands succeed on a writable target, and leave no temporary beside it.
  EXPECT_EQ(run(shot + " --out '" + (tmp.dir() / "shot.png").string() + "'").code, 0);
  // The size check rules out an empty or barely started picture behind an exit code of 0.
  EXPECT_GT(std::filesystem::file_size(tmp.dir() / "shot.png"), 100u);
  // The failed commands above used the same folder, so the scan also finds a temporary that one of
  // them left directly in it.
  for (const auto& entry : std::filesystem::directory_iterator(tmp.dir()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
