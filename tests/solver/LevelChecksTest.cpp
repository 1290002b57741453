// The level checks: every shipped level's reference solution, replayed on each of the nine
// screen groups, wins it with the stars the solution recorded. One test per level, so ctest runs
// them side by side.
#include <gtest/gtest.h>

#include <iostream>

#include "solver/SolutionFile.h"
#include "solver/Solver.h"

namespace qv::solver {
namespace {

// Replays stored solutions against the content in the source tree and compares each outcome with
// its record. Every scene found there becomes one test case, which loads that scene's solution
// file and walks the screen groups. A changed level fingerprint fails nothing by itself; it only
// adds a notice and a hint to the failure text.
const std::filesystem::path kContent = std::filesystem::path(QV_SOURCE_DIR) / "content";


class LevelCheck : public testing::TestWithParam<std::string> {};

TEST_P(LevelCheck, ItsSolutionWinsOnEveryScreenGroupWithTheRecordedStars) {
  const std::string scene = GetParam();
  const auto path = solution_path(kContent, scene);
  ASSERT_TRUE(std::filesystem::exists(path)) << scene << " has no reference solutions: run quivorn solve --scene " << scene
                                             << " --all-screens --write";
  const SolutionFile file = SolutionFile::load(path);
  EXPECT_EQ(file.scene, scene);
  // Walks the known groups rather than the file's entries, so a group without a solution fails
  // while the remaining ones still run.
  for (const ScreenShape& shape : screen_groups()) {
    const auto found = file.groups.find(shape.group);
    if (found == file.groups.end()) {
      ADD_FAILURE() << scene << ": no solution for screen group " << shape.group;
      continue;
    }
    const StoredSolution& s = found->second;
    RunSetup setup;
    setup.content_dir = kContent;
    setup.scene = scene;
    // The screen comes from the stored solution, since its events were recorded for that size; the
    // frame step is shared by the whole file.
    setup.screen = s.screen;
    setup.frame_dt = file.frame_dt;
    const ReplayOutcome r = replay(setup, s.events);
    const bool stale = r.fingerprint != s.fingerprint;
    if (stale)
      std::cout << "[  STALE   ] " << scene << " group " << shape.group << ": the level changed since its solution was written ("
                << s.fingerprint << ", now " << r.fingerprint << "); re-run quivorn solve --scene " << scene << " --all-screens --write\n";
    EXPECT_EQ(r.verdict, Verdict::win) << scene << " on " << s.screen.text() << " (group " << shape.group << "): the solution "
                                       << (r.verdict == Verdict::loss ? "loses" : "never ends the level")
                                       << (stale ? "; the level changed since the solution was written" : "");
    EXPECT_EQ(r.stars, s.stars) << scene << " on " << s.screen.text() << " (group " << shape.group << ")";
    // A level starts with 5 arrows, so a solution that used 2 must leave 3.
    EXPECT_EQ(r.arrows_left, 5 - s.arrows) << scene << " on " << s.screen.text() << " (group " << shape.group << ")";
    // Tests the record itself, not the replay: a stored two-star solution fails here even if the
    // replay matches it.
    EXPECT_EQ(s.stars, 3) << scene << " on " << s.screen.text() << " (group " << shape.group
                          << "): the stored solution uses the fewest arrows, so it must earn three stars";
  }
}

// The scene name becomes the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, LevelCheck, testing::ValuesIn(level_scenes(kContent)), [](const testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace qv::solver
