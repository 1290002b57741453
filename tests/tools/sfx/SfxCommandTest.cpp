/*
 * Runs the sound command in process on small recipe files and judges it by its exit code, its
 * captured text and the clips left on disk. The cases pin three exit codes: 0 when the recipes
 * render, 1 when a recipe is faulty, 2 when the arguments make no sense. Recipes and clips live in
 * one temporary folder that is rebuilt for each test.
 */
#include "sfx/SfxCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv::sfx {
namespace {

class SfxCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("qv_sfxgen_" + std::to_string(::getpid()));
    // The folder name repeats if a process id is reused, so leftovers go first; a stale clip would
    // satisfy the exists() checks.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string put(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  int run(std::vector<std::string> args) {
    // Emptied per run, so a text check sees the latest run's messages and not an earlier one's.
    out_.str("");
    err_.str("");
    return SfxCommand::run(args, out_, err_);
  }

  std::filesystem::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(SfxCommandTest, RendersEachRecipeIntoItsOwnClip) {
  const std::string a = put("beep.json", R"({"kind": "effect"})");
  const std::string b = put("boop.json", R"({"kind": "effect", "wave": "sine"})");
  EXPECT_EQ(run({a, b, "-d", (dir_ / "out").string(), "--stats"}), 0) << err_.str();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "beep.wav"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "boop.wav"));
  // The recipe sets no envelope, so 0.3000 s is the length the defaults give.
  EXPECT_NE(out_.str().find("boop: 0.3000 s"), std::string::npos) << out_.str();
}

TEST_F(SfxCommandTest, AFaultyRecipeIsReportedFailsTheRunAndKeepsTheOldClip) {
  const std::string good = put("good.json", R"({"kind": "effect"})");
  const std::string bad = put("bad.json", R"({"kind": "effect", "envelope": {"decay": "long"}})");
  const auto old_clip = dir_ / "bad.wav";
  std::ofstream(old_clip) << "previous clip";

  EXPECT_EQ(run({bad, "-o", old_clip.string()}), 1);
  EXPECT_NE(err_.str().find(bad + ": /envelope/decay: expected a number"), std::string::npos) << err_.str();
  std::ifstream in(old_clip);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "previous clip");

  // The good recipe beside it is still rendered.
  EXPECT_EQ(run({bad, good, "-d", dir_.string()}), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "good.wav"));
}

TEST_F(SfxCommandTest, UsageMistakesExitWithTwo) {
  const std::string a = put("a.json", R"({"kind": "effect"})");
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({a}), 2);
  EXPECT_NE(err_.str().find("nothing to do"), std::string::npos);
  EXPECT_EQ(run({a, a, "-o", (dir_ / "x.wav").string()}), 2);
  EXPECT_EQ(run({a, "--loudness"}), 2);
}

}  // namespace
}  // namespace qv::sfx
