// The solver on tiny levels made in the test, on the shipped templates, through the command: a
// Grulk in the open is a one-shot win whose written solution wins again, the report is the same
// however many processes play the candidates, and a sealed Grulk is reported as not won.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "solver/ForkPool.h"
#include "solver/SolutionFile.h"
#include "solver/Solver.h"
#include "app/RunApp.h"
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
std::string level(double gx, double gy, const std::vector<std::string>& extra = {}, int enemies = 1, int three_stars_left = 4) {
  std::string objects = R"([{"template": "LevelController", "name": "GameManager", "overrides": [
      {"path": ".", "component": "GameManager", "fields": {"MaxEnemy": )" + std::to_string(enemies) + R"(}},
      {"path": ".", "component": "Rating", "fields": {"onestar": )" + std::to_string(three_stars_left - 2) + R"(, "twostar": )" +
                        std::to_string(three_stars_left - 1) + R"(, "threestar": )" + std::to_string(three_stars_left) + R"(}}]},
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

using test::run_app;
using Result = test::AppRun;

TEST(SolveCommand, AGrulkInTheOpenIsAOneShotWinAndAnyNumberOfJobsGivesTheSameReport) {
  const FixtureContent content({{"Level90", level(2.0, -4.05)}});
  const std::string c = " --content '" + content.dir().string() + "'";
  const fs::path one = content.dir() / "one.json", many = content.dir() / "many.json";
  const Result a = run_app("solve --scene Level90 --jobs 1 --write --out '" + one.string() + "'" + c);
  const Result b = run_app("solve --scene Level90 --jobs 8 --out '" + many.string() + "'" + c);
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  std::ifstream fa(one), fb(many);
  const std::string ta((std::istreambuf_iterator<char>(fa)), {}), tb((std::istreambuf_iterator<char>(fb)), {});
  EXPECT_EQ(ta, tb) << "--jobs 1 and --jobs 8 disagree";

  const auto doc = nlohmann::json::parse(ta);
  ASSERT_EQ(doc["screens"].size(), 1u);
  const auto& s = doc["screens"][0];
  EXPECT_EQ(s["screen"], "1920x1080");
  EXPECT_EQ(s["won"], true);
  EXPECT_EQ(s["arrows"], 1);
  EXPECT_EQ(s["stars"], 3);
  EXPECT_EQ(s["three_stars"], true);
  EXPECT_GE(s["one_shot_wins"].get<int>(), 1) << "the Grulk in front of the bow is a one-shot shortcut";
  ASSERT_EQ(s["shots"].size(), 1u);
  EXPECT_GT(s["tolerance"].get<double>(), 0.3);
  EXPECT_EQ(s["tolerance"], s["shots"][0]["tolerance"]);

  // The written solution reads back and wins on a fresh run, on the same version of the level.
  const SolutionFile file = SolutionFile::load(solution_path(content.dir(), "Level90"));
  ASSERT_EQ(file.groups.count(1), 1u);
  const StoredSolution& stored = file.groups.at(1);
  EXPECT_EQ(stored.arrows, 1);
  RunSetup setup;
  setup.content_dir = content.dir();
  setup.scene = "Level90";
  setup.screen = stored.screen;
  const ReplayOutcome r = replay(setup, stored.events);
  EXPECT_EQ(r.verdict, Verdict::win);
  EXPECT_EQ(r.stars, stored.stars);
  EXPECT_EQ(r.fingerprint, stored.fingerprint);
  EXPECT_EQ(doc["fingerprint"], stored.fingerprint);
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

TEST(SolveCommand, BadArgumentsExitWithTwo) {
  const FixtureContent content({{"Level90", level(2.0, -4.05)}});
  const std::string c = " --content '" + content.dir().string() + "'";
  for (const std::string& args : {"solve" + c, "solve --scene Level90 --all-levels" + c, "solve --scene Level90 --screen 10x10" + c,
                                  "solve --scene Level90 --screen 800x600 --all-screens" + c, "solve --scene Level90 --arrows 9" + c,
                                  "solve --scene NoSuchLevel" + c, "solve --scene Level90 --jobs 0" + c})
    EXPECT_EQ(run_app(args).code, 2) << args;
}

// A Grulk riding a cage that a shaft's mover runs between heights `low` and `high` at x.
std::string cage(double x, double low, double high, double speed, double dwell, double width = 1.2) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, R"({"template": "Platform", "name": "Cage", "position": [%g, %g], "children": [
        {"template": "Grulk", "name": "Rider", "position": [0, 0.675]}],
       "overrides": [{"path": ".", "component": "BoxShape", "fields": {"size": [%g, 0.4]}}]},
      {"name": "CageShaft", "position": [%g, 0], "components": [{"type": "MovePlatform", "fields": {"platform": "/Cage", "moveSpeed": %g,
        "dwell": %g, "points": ["./Low", "./High"], "pointSelection": 1}}],
       "children": [{"name": "Low", "position": [0, %g]}, {"name": "High", "position": [0, %g]}]})",
                x, low, width, x, speed, dwell, low, high);
  return buf;
}

// A crate on a lift, and a Grulk riding a cage: `speed` 0 leaves both standing.
std::vector<std::string> riders(double speed, double dwell) {
  char lift[512];
  std::snprintf(lift, sizeof lift, R"({"template": "Lift", "name": "Hoist", "position": [0, -4.4], "overrides": [
      {"path": ".", "component": "MovePlatform", "fields": {"moveSpeed": %g, "dwell": %g}}]})", speed, dwell);
  return {lift, R"({"template": "Box", "name": "Crate", "position": [0, -3.8]})", cage(5, -4.3, 2.5, speed, dwell)};
}

TEST(LevelRun, ALevelThatDiffersOnlyInWhereItsLiftsAreIsOnePositionAtRest) {
  struct Case {
    const char* name;
    double speed, dwell;
    bool same;  // the signature at two moments of the lifts' cycle is the same
  };
  const Case cases[] = {
      {"lifts that never stop", 1.0, 0.0, true},
      {"lifts that wait at each end", 1.0, 0.7, true},
      // A deck whose mover stands is moved only by something the player did (a button).
      {"a standing deck moved by hand", 0.0, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FixtureContent content({{"Level92", level(-1.0, -4.05, riders(c.speed, c.dwell))}});
    RunSetup setup;
    setup.content_dir = content.dir();
    setup.scene = "Level92";
    setup.screen = {1, 1920, 1080};
    LevelRun run(setup);
    ASSERT_TRUE(run.run_until_playable());
    for (int i = 0; i < 60; ++i) run.step();
    SceneObject* crate = run.runtime().find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->parent(), run.runtime().find("Hoist/Deck")) << "the crate rides the lift";
    EXPECT_TRUE(run.at_rest()) << "only the lifts and what sits on them move";
    const std::string before = run.signature();
    if (c.speed == 0) {
      run.runtime().find("Hoist/Deck")->set_position({0.0f, -2.0f});
      run.runtime().find("Cage")->set_position({5.0f, 0.0f});
    }
    for (int i = 0; i < 100; ++i) run.step();
    EXPECT_TRUE(run.at_rest());
    EXPECT_EQ(run.signature() == before, c.same) << before << "\n" << run.signature();
    // A crate moved on its deck is a changed level wherever the lift is.
    crate->set_position(crate->position() + Vec2{0.6f, 0.0f});
    EXPECT_NE(run.signature(), before);
  }
}

TEST(SolveCommand, ACrateRidingALiftForEverIsNotProgressOnEveryShot) {
  // A door button on the floor opens the closet of the Grulk; beside it a lift carries a crate up
  // and down for ever. Every shot ends with the crate somewhere else on its ride: counted as a
  // change of the level, each miss became a position of its own to search from, and the search
  // took twice the candidates (1141 against 536 now).
  const std::vector<std::string> objects = {
      R"({"template": "Lift", "name": "Hoist", "position": [5.5, -4.4], "overrides": [{"path": ".", "component": "MovePlatform", "fields": {"moveSpeed": 1}}]})",
      R"({"template": "Box", "name": "Crate", "position": [5.5, -3.8]})",
      R"({"template": "Button", "name": "Button1", "position": [0.0, -4.35], "overrides": [{"path": ".", "component": "ButtonDoor",
          "fields": {"door": "/Gate/Door", "doorcurrentPosition": "/Gate/OpenMark", "doorEndPosition": "/Gate/OpenMark"}}]})",
      R"({"template": "Door", "name": "Gate", "position": [2.6, -3.05]})", wall("GateTop", 2.6, 0.2, 0.4, 3.5),
      wall("ClosetRoof", 3.6, -1.45, 2.4, 0.3), wall("ClosetBack", 4.6, -3.0, 0.4, 3.0)};
  const FixtureContent content({{"Level93", level(3.6, -4.05, objects, 1, 3)}});
  const fs::path out = content.dir() / "figures.json";
  const Result r = run_app("solve --scene Level93 --jobs 4 --content '" + content.dir().string() + "' --out '" + out.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto doc = nlohmann::json::parse(std::ifstream(out));
  const auto& s = doc["screens"][0];
  EXPECT_EQ(s["won"], true);
  EXPECT_EQ(s["arrows"], 2);
  EXPECT_EQ(s["stars"], 3);
  EXPECT_LT(s["candidates"].get<int>(), 800);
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
       "/groups/1/events/0/t"},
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
