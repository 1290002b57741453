#pragma once
// The level solver: plays a level headless through the real input path (press, hold, release at
// a pointer point), sweeping the hero's aim over its whole reach, coarse to fine, shot after
// shot, and keeps the solution that wins with the fewest arrows and the widest aim. Every
// candidate shot is tried in a copy of the game made at the moment before it (see ForkPool),
// and stops as soon as its outcome is known: the level's verdict, or everything at rest.
//
// The search, per screen shape:
//   1. Sweep the first shot at 0.5 degree steps over the reach; where a win meets another
//      outcome, halve the gap until it is under 0.05 degrees. The runs of winning first shots
//      are the level's one-shot wins.
//   2. Without a win, each distinct outcome that changed the level (a kill, a blast, a box
//      moved, a door opened) becomes a position to shoot from, the middle of its widest run of
//      aims; the most promising few (most kills, then widest) are swept in turn, one arrow deeper
//      each round, until a win or the arrows run out. Of the wins with the fewest arrows the
//      steadiest is kept: the one whose narrowest shot is widest. When every win found needs a
//      shot finer than 0.3 degrees, the other positions of that depth are swept as well.
//   3. The winning sequence's shots are each moved to the middle of their winning interval (the
//      others held fixed), then the interval of each is measured at 0.05 degree steps: that is
//      the aim tolerance. A fresh run of the final timeline must win with the same stars.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/AimRange.h"
#include "solver/LevelRun.h"
#include "solver/ScreenGroups.h"

namespace qv::solver {

struct SolveOptions {
  std::filesystem::path content_dir;
  std::vector<std::filesystem::path> fallback_dirs{QV_GENERATED_DIR};
  std::string scene;
  nlohmann::json store = nlohmann::json::object();
  int max_arrows = 5;
  int jobs = 1;
  // A short line about where the search stands, for a progress display.
  std::function<void(const std::string&)> progress;
};

struct SolvedShot {
  double aim = 0.0;     // degrees about the bow's pivot
  double launch = 0.0;  // the direction the arrow left in, degrees
  Vec2 world;           // the pointer point
  double press = 0.0;
  double release = 0.0;
  double tolerance = 0.0;  // width in degrees of the winning interval around it, others fixed
};

// One first shot of the sweep, for the plot's strip.
struct FirstShot {
  double aim = 0.0;
  double launch = 0.0;
  char outcome = 'n';  // 'w' wins, 'p' changes the level, 'n' changes nothing, 'l' loses, 'x' no shot
};

struct ScreenSolve {
  ScreenShape screen;
  std::string problem;  // why the level could not be played or checked here; empty when fine
  bool won = false;
  int arrows = 0;  // fewest arrows of the wins found
  int stars = 0;
  bool three_stars = false;
  double won_at = 0.0;  // seconds from the level's start to the win window
  int one_shot_wins = 0;
  std::vector<std::array<double, 2>> one_shot_intervals;  // launch degrees
  std::vector<SolvedShot> shots;
  double tolerance = 0.0;  // the narrowest of the shots' intervals
  int candidates = 0;
  AimRange range;
  std::vector<FirstShot> strip;
  std::string fingerprint;
  nlohmann::json events = nlohmann::json::array();  // the solution as timeline events
};

ScreenSolve solve_screen(const SolveOptions& options, const ScreenShape& screen);

// Plays one candidate shot from where `run` stands, `wait` seconds on: aims at `aim`, presses,
// holds, releases, and plays on until the level's verdict or until everything has come to rest.
// It changes `run`, so the solver calls it in a copy of the game (see ForkPool). The result holds
// the shot (aim, launch, world, press, release), the outcome (verdict, arrows_left, kills, stars),
// the frame and time it ended at and the level's signature then.
nlohmann::json play_candidate(LevelRun& run, const AimRange& range, double aim, double wait = 0.0);

// The figures of a screen's solve, as the JSON report and the table print them.
nlohmann::json to_json(const ScreenSolve& s);
// Everything of a screen's solve (the figures, the timeline, the first-shot strip), to pass
// between processes.
nlohmann::json to_full_json(const ScreenSolve& s);
ScreenSolve from_full_json(const nlohmann::json& j);

struct SolveTask {
  std::string scene;
  ScreenShape screen;
};
// Solves every task, with `options.jobs` processes in all: whole tasks side by side when there
// are several, so no core waits on one search's slow steps. The results are those of
// solve_screen, in task order, whatever the number of jobs. `done` hears of each finished task.
std::vector<ScreenSolve> solve_all(const SolveOptions& options, const std::vector<SolveTask>& tasks,
                                   const std::function<void(size_t done, size_t total)>& progress = {});

// How a timeline ends on a fresh run of the level (tutorials finished, as the solver plays it).
struct ReplayOutcome {
  Verdict verdict = Verdict::none;
  int stars = 0;
  int arrows_left = 0;
  double at = 0.0;
  std::string fingerprint;
};
// Plays `events` until a verdict, or `slack` seconds after the last event. Throws ContentError.
ReplayOutcome replay(const RunSetup& setup, const nlohmann::json& events, double slack = 15.0);

}  // namespace qv::solver
