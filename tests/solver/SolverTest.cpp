// The solver on tiny levels made in the test, on the shipped templates: a Grulk in the open is
// a one-shot win, a sealed one is reported as not won, and the same search gives the same
// figures however many processes play the candidates.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "solver/ForkPool.h"
#include "solver/SolutionFile.h"
#include "solver/Solver.h"
#include "support/TempContent.h"

namespace qv::solver {
namespace {

namespace fs = std::filesystem;

std::string wall(const std::string& name, double x, double y, double w, double h) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                R"({"name": "%s", "position": [%g, %g], "components": [{"type": "PhysicsBody", "fields": {"kind": "static"}},
                   {"type": "BoxShape", "fields": {"size": [%g, %g], "restitution": 1, "friction": 0}},
                   {"type": "SpriteVisual", "fields": {"sprite": "art/wall.svg", "size": [%g, %g]}}]})",
                name.c_str(), x, y, w, h, w, h);
  return buf;
}

// A level with the shipped furniture, frame, hero and layout, one Grulk at (gx, gy) and the
// given extra objects.
std::string level(double gx, double gy, const std::vector<std::string>& extra = {}) {
  std::string objects = R"([{"template": "LevelController", "name": "GameManager", "overrides": [
      {"path": ".", "component": "GameManager", "fields": {"MaxEnemy": 1}},
      {"path": ".", "component": "Rating", "fields": {"onestar": 2, "twostar": 3, "threestar": 4}}]},
    {"include": "LevelFurniture"},)";
  objects += wall("Floor", 0, -5.1, 26, 1.1) + "," + wall("Ceiling", 0, 5, 26, 0.5) + "," + wall("LeftWall", -7.6, 0, 0.5, 11.25) + "," +
             wall("RightWall", 7.6, 0, 0.5, 11.25) + ",";
  objects += R"({"template": "Tarvik", "name": "Tarvik", "position": [-5.43, -4.55]},)";
  for (const std::string& e : extra) objects += e + ",";
  objects += R"({"template": "Grulk", "name": "Grulk", "position": [)" + std::to_string(gx) + ", " + std::to_string(gy) + "]},";
  objects += R"({"template": "Layout", "name": "Layout", "overrides": [{"path": ".", "component": "Resolutions", "fields": {"levelNumber": 90, "heroes_beside": []}}]}])";
  return R"({"settings": {"physics_step": 0.01}, "objects": )" + objects + "}";
}

// A content folder with the shipped templates, pieces, art and skeletons, and its own levels.
class FixtureContent {
 public:
  explicit FixtureContent(const std::vector<std::pair<std::string, std::string>>& levels) {
    const fs::path shipped = fs::path(QV_SOURCE_DIR) / "content";
    for (const char* folder : {"templates", "pieces", "art", "skeletons", "sounds", "ads", "icons"})
      if (fs::exists(shipped / folder)) fs::create_directory_symlink(shipped / folder, tmp_.dir() / folder);
    std::string list;
    for (const auto& [name, text] : levels) {
      tmp_.write("scenes/" + name + ".json", text);
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    tmp_.write("build.json", "{\"scenes\": [" + list + "]}");
  }
  const fs::path& dir() const { return tmp_.dir(); }
  void write(const std::string& relative, const std::string& text) const { tmp_.write(relative, text); }

 private:
  test::TempContent tmp_;
};

SolveOptions options_for(const FixtureContent& content, const std::string& scene, int jobs) {
  SolveOptions o;
  o.content_dir = content.dir();
  o.scene = scene;
  o.jobs = jobs;
  o.max_arrows = 2;
  return o;
}

const ScreenShape kWide{1, 1920, 1080};

TEST(Solver, AGrulkInTheOpenIsAOneShotWinWithAWideAim) {
  const FixtureContent content({{"Level90", level(2.0, -4.05)}});
  const ScreenSolve s = solve_screen(options_for(content, "Level90", 4), kWide);
  ASSERT_TRUE(s.problem.empty()) << s.problem;
  EXPECT_TRUE(s.won);
  EXPECT_EQ(s.arrows, 1);
  EXPECT_EQ(s.stars, 3);
  EXPECT_TRUE(s.three_stars);
  EXPECT_GE(s.one_shot_wins, 1);
  ASSERT_EQ(s.shots.size(), 1u);
  EXPECT_GT(s.shots[0].tolerance, 0.3);
  EXPECT_EQ(s.tolerance, s.shots[0].tolerance);
  // The recorded timeline replays to the same win on its own.
  RunSetup setup;
  setup.content_dir = content.dir();
  setup.scene = "Level90";
  setup.screen = kWide;
  const ReplayOutcome r = replay(setup, s.events);
  EXPECT_EQ(r.verdict, Verdict::win);
  EXPECT_EQ(r.stars, 3);
  EXPECT_EQ(r.fingerprint, s.fingerprint);
}

TEST(Solver, TheSameSearchGivesTheSameFiguresWithOneOrManyJobs) {
  const FixtureContent content({{"Level90", level(2.0, -4.05, {wall("Post", 0.0, -3.5, 0.4, 2.0)})}});
  const nlohmann::json one = to_json(solve_screen(options_for(content, "Level90", 1), kWide));
  const nlohmann::json many = to_json(solve_screen(options_for(content, "Level90", 8), kWide));
  EXPECT_EQ(one.dump(), many.dump());
}

struct Result {
  int code = -1;
  std::string out;
};

Result run_app(const std::string& args) {
  const std::string cmd = std::string("'") + QV_APP_PATH + "' " + args + " 2>/dev/null";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(SolveCommand, ASealedGrulkIsNotWonAndExitsWithOne) {
  // Four walls round the Grulk: no arrow can reach it, and nothing else in the level changes.
  const FixtureContent content({{"Level91", level(3.0, -4.05, {wall("BoxLeft", 2.2, -3.6, 0.3, 2.2), wall("BoxRight", 3.8, -3.6, 0.3, 2.2),
                                                                 wall("BoxTop", 3.0, -2.4, 1.9, 0.3)})}});
  const fs::path out = content.dir() / "figures.json";
  const Result r = run_app("solve --scene Level91 --arrows 2 --jobs 4 --content '" + content.dir().string() + "' --out '" + out.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("NO"), std::string::npos) << r.out;
  const auto doc = nlohmann::json::parse(std::ifstream(out));
  ASSERT_EQ(doc["screens"].size(), 1u);
  EXPECT_EQ(doc["screens"][0]["won"], false);
  EXPECT_EQ(doc["screens"][0]["one_shot_wins"], 0);
  EXPECT_TRUE(doc["screens"][0]["arrows"].is_null());
}

TEST(SolveCommand, WritesSolutionsThatTheFileReaderTakesBack) {
  const FixtureContent content({{"Level90", level(2.0, -4.05)}});
  const Result r = run_app("solve --scene Level90 --screen 1024x768 --arrows 1 --jobs 4 --write --content '" + content.dir().string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const SolutionFile file = SolutionFile::load(solution_path(content.dir(), "Level90"));
  EXPECT_EQ(file.scene, "Level90");
  ASSERT_EQ(file.groups.count(3), 1u);
  EXPECT_EQ(file.groups.at(3).screen.text(), "1024x768");
  EXPECT_EQ(file.groups.at(3).arrows, 1);
  EXPECT_FALSE(file.groups.at(3).events.empty());
}

TEST(SolveCommand, BadArgumentsExitWithTwo) {
  const FixtureContent content({{"Level90", level(2.0, -4.05)}});
  const std::string c = " --content '" + content.dir().string() + "'";
  for (const std::string& args : {"solve" + c, "solve --scene Level90 --all-levels" + c, "solve --scene Level90 --screen 10x10" + c,
                                  "solve --scene Level90 --screen 800x600 --all-screens" + c, "solve --scene Level90 --arrows 9" + c,
                                  "solve --scene NoSuchLevel" + c, "solve --scene Level90 --jobs 0" + c})
    EXPECT_EQ(run_app(args).code, 2) << args;
}

TEST(SolutionFile, ProblemsAreNamedByFileAndPath) {
  const FixtureContent content({});
  const std::string events = R"("events": [{"t": 6, "pointer": "down", "world": [1, 1]}, {"t": 6.6, "pointer": "up"}])";
  const std::string good = R"("screen": [1920, 1080], "fingerprint": "x", "arrows": 1, "stars": 3, "won_at": 7, "tolerance": 1, )";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{{{", ""},
      {R"({"frame_dt": 0.016, "groups": {}})", "/scene"},
      {R"({"scene": "Level1", "frame_dt": 0, "groups": {}})", "/frame_dt"},
      {R"({"scene": "Level1", "frame_dt": 0.016, "groups": {"10": {}}})", "/groups/10"},
      {R"({"scene": "Level1", "frame_dt": 0.016, "groups": {"3": {)" + good + events + "}}}", "/groups/3/screen"},
      {R"({"scene": "Level1", "frame_dt": 0.016, "groups": {"1": {"screen": [1920, 1080], "fingerprint": "x", "arrows": 0, "stars": 3, "won_at": 7, "tolerance": 1, )" + events + "}}}",
       "/groups/1/arrows"},
      {R"({"scene": "Level1", "frame_dt": 0.016, "groups": {"1": {)" + good + R"("events": [{"t": "soon", "pointer": "up"}]}}})",
       "/groups/1 /events/0/t"},
  };
  for (const auto& [text, where] : cases) {
    content.write("solutions/Bad.json", text);
    try {
      SolutionFile::load(content.dir() / "solutions" / "Bad.json");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what() << " should name " << where;
    }
  }
}

TEST(ForkPool, ResultsComeBackInItemOrderAndADeadWorkerIsAnError) {
  const auto results = run_forked(12, 5, [](size_t i) -> nlohmann::json {
    if (i == 7) std::abort();
    return {{"item", i}, {"big", std::string(100000 + i, 'x')}};
  });
  ASSERT_EQ(results.size(), 12u);
  for (size_t i = 0; i < results.size(); ++i) {
    if (i == 7) {
      EXPECT_TRUE(results[i].contains("error"));
      continue;
    }
    EXPECT_EQ(results[i]["item"], i);
    EXPECT_EQ(results[i]["big"].get<std::string>().size(), 100000 + i);
  }
}

}  // namespace
}  // namespace qv::solver
