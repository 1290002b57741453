/*
 * Checks the log in memory and the log on disk. DebugLog masks secrets before a line is stored or
 * passed to its sink and stamps it with the game time; LogFile appends stamped lines and moves
 * full files along to numbered names, so the total on disk stays bounded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "support/TempContent.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DebugLog, SecretsNeverReachALineAndLinesCarryTheGameTime) {
  DebugLog log;
  log.set_echo(false);
  double t = 1.5;
  // The log keeps the pointer and reads the time through it, so t must outlive the writing.
  log.set_time_source(&t);
  log.add_secret("k3y");
  log.add_secret("k3y-long");  // contains the shorter one: masked whole
  log.add_secret("");          // ignored
  std::vector<LogLine> sunk;
  log.set_sink([&](const LogLine& l) { sunk.push_back(l); });
  log.write("key is k3y-long, again k3y, and k3yk3y");
  log.error("store k3y failed");
  ASSERT_EQ(log.lines().size(), 2u);
  // The longer secret has to be masked first, or k3y-long would come out as ***-long. Two secrets
  // side by side give two masks, hence six stars.
  EXPECT_EQ(log.lines()[0].text, "key is ***, again ***, and ******");
  EXPECT_DOUBLE_EQ(log.lines()[0].time, 1.5);
  ASSERT_EQ(sunk.size(), 2u) << "errors and ordinary lines both reach the sink";
  EXPECT_EQ(sunk[1].text, "store *** failed") << "the sink sees masked lines only";
}

TEST(LogFile, AppendsStampedLinesAndRotatesWithinItsBound) {
  test::TempContent dir;
  const fs::path path = dir.dir() / "state" / "quivorn" / "quivorn.log";
  constexpr uintmax_t kMax = 200;
  {
    LogFile file;
    ASSERT_EQ(file.open(path, kMax, 2), "") << "the folder is made";
    // A line takes 27 or 28 bytes, so 40 lines make 1110 bytes. Three files of at most 200 hold
    // 600, which forces the oldest lines out.
    for (int i = 0; i < 40; ++i) file.write(i * 0.5, "line number " + std::to_string(i));
  }
  ASSERT_TRUE(fs::exists(path));
  EXPECT_TRUE(fs::exists(path.string() + ".1"));
  EXPECT_TRUE(fs::exists(path.string() + ".2"));
  EXPECT_FALSE(fs::exists(path.string() + ".3")) << "the oldest is dropped";
  for (const std::string p : {path.string(), path.string() + ".1", path.string() + ".2"}) EXPECT_LE(fs::file_size(p), kMax) << p;
  const std::string newest = slurp(path);
  EXPECT_NE(newest.find("[    19.500] line number 39\n"), std::string::npos) << newest;

  // A file already past its bound when the game starts is rotated first.
  {
    std::ofstream grow(path, std::ios::app);
    grow << std::string(300, 'x') << "\n";
  }
  LogFile again;
  ASSERT_EQ(again.open(path, kMax, 2), "");
  again.write(0, "fresh");
  EXPECT_EQ(slurp(path), "[     0.000] fresh\n");
  EXPECT_NE(slurp(path.string() + ".1").find(std::string(300, 'x')), std::string::npos);
}

TEST(LogFile, AFileThatCannotBeWrittenIsReportedAndWritingDoesNothing) {
  test::TempContent dir;
  dir.write("blocker", "a file where the log's folder should be");
  LogFile file;
  // The parent is a plain file, so the folder cannot be made, whatever rights the user has.
  const std::string problem = file.open(dir.dir() / "blocker" / "quivorn.log");
  EXPECT_NE(problem.find("blocker/quivorn.log"), std::string::npos) << problem;
  EXPECT_FALSE(file.is_open());
  // Writing without an open file must do nothing and not crash.
  file.write(1.0, "goes nowhere");
}

}  // namespace
}  // namespace qv
