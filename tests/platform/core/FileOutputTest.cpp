/*
 * Checks that a whole-file write either replaces the file completely or leaves the old one
 * untouched, and that failures come back as false with an error text naming the target. One test
 * forces a failure half way through in a child process; the other covers plain files, devices, a
 * folder and an already open stream.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/core/FileOutput.h"
#include "support/TempContent.h"

namespace qv {
namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A disk that fills up part way through a write, in a child process: a file size limit works
// the same for root and for anyone else, where a full file system would need a mount.
TEST(FileOutput, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporary) {
  test::TempContent tmp;
  const auto file = tmp.dir() / "report.json";
  tmp.write("report.json", "the old report");
  // The size limit would also hit the test runner's own output, so it is set in a child that
  // reports through its exit code.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process at the limit; ignored, the write fails with an
    // error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    // 100,000 bytes against a limit of 4096, so the failure comes after part of the data is
    // written.
    const bool ok = write_file_whole(file, std::string(100'000, 'x'), error);
    ::_exit(!ok && error.find("cannot write " + file.string()) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported its failure";
  EXPECT_EQ(slurp(file), "the old report");
  for (const auto& entry : std::filesystem::directory_iterator(tmp.dir()))
    EXPECT_EQ(entry.path().filename(), "report.json") << "left " << entry.path();
}

TEST(FileOutput, WholeFilesDevicesAndStreams) {
  test::TempContent tmp;
  std::string error;
  ASSERT_TRUE(write_file_whole(tmp.dir() / "a.txt", "new", error)) << error;
  EXPECT_EQ(slurp(tmp.dir() / "a.txt"), "new");
  EXPECT_TRUE(write_file_whole("/dev/null", "gone", error)) << "a device is written in place, not replaced";
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(write_file_whole("/dev/full", "x", error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  EXPECT_FALSE(write_file_whole(tmp.dir(), "x", error)) << "a folder";

  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  // Ten bytes fit in the stream's buffer, so a check of the write alone would see success.
  EXPECT_FALSE(write_stream_whole(full, std::string(10, 'x'), error)) << "the flush finds the full device";
  std::fclose(full);
}

}  // namespace
}  // namespace qv
