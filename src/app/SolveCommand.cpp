// `quivorn solve`: proves levels winnable on the screen shapes the layout knows, finds their
// fewest arrows and how forgiving their aim is, and writes their reference solutions.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "app/AppOptions.h"
#include "app/HeadlessArgs.h"
#include "app/PresentationCommands.h"
#include "app/SolveCommand.h"
#include "game/GameTypes.h"
#include "platform/core/ContentError.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/FileOutput.h"
#include "platform/store/SqliteStore.h"
#include "solver/ForkPool.h"
#if QV_WINDOW_PROGRAM
#include "app/SolvePlot.h"
#endif
#include "solver/SolutionFile.h"
#include "solver/Solver.h"

namespace qv::app {

namespace {

using nlohmann::json;

// The re-solve of every level fails below this aim tolerance: a win that needs steadier hands
// than that is a pixel hunt, not a puzzle.
constexpr double kLeastTolerance = 0.3;

// The bound options of one solve call. An arrows value is the most a solution may use, and jobs
// stays 0 when no --jobs was given, which run_solve replaces with the number of cores.
struct SolveArgs {
  std::string scene;
  bool all_levels = false;
  std::string screen;
  bool all_screens = false;
  int arrows = 5;
  int jobs = 0;
  std::string out;
  std::string plot;
  bool write = false;
};

// A single status line on stderr that is rewritten in place. When stderr is not a terminal nothing
// is printed, so logs and pipes get no escape codes.
class Progress {
 public:
  Progress() : on_(::isatty(2) != 0) {}
  ~Progress() { clear(); }
  // The carriage return and the erase code wipe one terminal row. The text is cut to 110 bytes
  // because a line that wraps would leave its upper rows behind at the next call.
  void show(const std::string& line) {
    if (!on_) return;
    std::fprintf(stderr, "\r\033[K%s", line.substr(0, 110).c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  // Does nothing unless a line is showing, so it may be called again, as the destructor does after
  // run_solve has cleared it.
  void clear() {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool on_;
  bool shown_ = false;
};

// Formats with a set number of decimals, where std::to_string gives six: fixed(1.25, 1) has one
// decimal and fixed(0.5, 2) gives 0.50. Text beyond the 31 characters that fit is cut off.
std::string fixed(double v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}

// Prints one row per screen shape. Arrows, tolerance and time mean something for a won screen
// alone, so a lost one shows a dash there; its problem text, if there is one, follows on a line of
// its own.
void print_table(const std::string& scene, const std::vector<solver::ScreenSolve>& screens) {
  std::printf("%s\n", scene.c_str());
  std::printf("  group  screen      won  arrows  stars  3-star  one-shot wins  tolerance  time    candidates\n");
  for (const auto& s : screens) {
    std::printf("  %-5d  %-10s  %-3s  %-6s  %-5d  %-6s  %-13d  %-9s  %-6s  %d\n", s.screen.group, s.screen.text().c_str(), s.won ? "yes" : "NO",
                s.won ? std::to_string(s.arrows).c_str() : "-", s.stars, s.three_stars ? "yes" : "no", s.one_shot_wins,
                s.won ? (fixed(s.tolerance, 2) + "°").c_str() : "-", s.won ? (fixed(s.won_at, 1) + "s").c_str() : "-", s.candidates);
    if (!s.problem.empty()) std::printf("         %s\n", s.problem.c_str());
  }
}

// The starting store values for the solver: an empty object without --store, else the keys of that
// file. The file check comes first, so a mistyped path ends in a ContentError naming it before
// SqliteStore is asked to open anything.
json store_keys(const AppOptions& options) {
  if (options.store_path.empty()) return json::object();
  if (!std::filesystem::is_regular_file(options.store_path)) throw ContentError(options.store_path, "", "no store file here");
  auto store = SqliteStore::open(options.store_path, [](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); });
  return store->to_json();
}


// Every scene to solve is in the build list and compiles; throws ContentError naming the first
// that does not, before any search starts.
void check_scenes(const std::filesystem::path& content_dir, const std::vector<std::filesystem::path>& fallback_dirs, const std::vector<std::string>& scenes) {
  // The game's types have to be registered before scenes are compiled, since the library resolves
  // them through this registry.
  TypeRegistry registry;
  game::register_game_types(registry);
  ContentLibrary content(registry, content_dir, fallback_dirs);
  for (const std::string& scene : scenes) {
    if (content.build_list().index_of(scene) < 0)
      throw ContentError((content_dir / "build.json").string(), "/scenes", "no scene \"" + scene + "\" in the build list");
    // Called for its exception; the compiled scene is not used here.
    content.scene(scene);
  }
}

// Stores the won groups' solutions in the level's file, keeping the other groups' entries.
void write_solutions(const std::filesystem::path& content_dir, const std::string& scene, const std::vector<solver::ScreenSolve>& screens) {
  // Loads what is stored, replaces the entries of the groups just won and saves the whole file. A
  // file that does not load is reported and rebuilt from this run's results.
  const auto path = solver::solution_path(content_dir, scene);
  solver::SolutionFile file;
  if (std::filesystem::exists(path)) {
    try {
      file = solver::SolutionFile::load(path);
    } catch (const ContentError& e) {
      std::fprintf(stderr, "quivorn solve: %s; the file is written afresh\n", e.what());
      file = {};
    }
  }
  file.scene = scene;
  for (const auto& s : screens) {
    // A lost screen is passed over, so an older solution stored for its group stays in the file.
    if (!s.won) continue;
    solver::StoredSolution stored;
    stored.screen = s.screen;
    stored.fingerprint = s.fingerprint;
    stored.arrows = s.arrows;
    stored.stars = s.stars;
    stored.won_at = s.won_at;
    stored.tolerance = s.tolerance;
    stored.events = s.events;
    // The key is the group and not the exact size, so a solve on another size of the same group
    // replaces the entry.
    file.groups[s.screen.group] = std::move(stored);
  }
  file.save(path);
}

#if QV_WINDOW_PROGRAM
// Draws one picture in a process of its own, so drawing leaves this one as it was.
bool plot_one(const solver::SolveOptions& so, const solver::ScreenSolve& solve, const std::string& scene, const std::string& png) {
  // The result comes back as JSON because the drawing runs in another process, where setting a
  // captured variable would not reach this one.
  const json r = solver::run_in_child([&] {
    solver::RunSetup setup;
    setup.content_dir = so.content_dir;
    setup.fallback_dirs = so.fallback_dirs;
    setup.scene = scene;
    setup.store = so.store;
    std::string error;
    const bool ok = solver::draw_plot(setup, solve, png, error);
    return json{{"ok", ok}, {"error", error}};
  });
  // A reply without an ok field counts as a failure, and the message below copes with a missing
  // error text in the same way.
  if (r.value("ok", false)) return true;
  std::fprintf(stderr, "quivorn solve: no picture of %s on %s: %s\n", scene.c_str(), solve.screen.text().c_str(), r.value("error", "").c_str());
  return false;
}

// --plot: one picture for one level on one shape; with several shapes, one per shape beside the
// name given; with --all-levels, one per level (on the 16:9 shape when it was solved) in the
// folder and a contact sheet of them all.
bool plot(const SolveArgs& args, const solver::SolveOptions& so, const std::vector<std::string>& scenes, const std::vector<solver::ScreenShape>& shapes,
          const std::vector<solver::ScreenSolve>& solved) {
  namespace fs = std::filesystem;
  bool ok = true;
  if (args.all_levels) {
    std::error_code ec;
    fs::create_directories(args.plot, ec);
    // Falls back to the first shape when none of the solved ones is in group 1, as can happen with
    // --all-levels and a --screen of another shape.
    size_t pick = 0;
    for (size_t i = 0; i < shapes.size(); ++i)
      if (shapes[i].group == 1) pick = i;
    std::vector<std::string> pictures;
    for (size_t l = 0; l < scenes.size(); ++l) {
      const std::string png = (fs::path(args.plot) / (scenes[l] + ".png")).string();
      // The results lie level by level with all shapes of a level together. With 9 shapes and pick
      // 1, the third level (l = 2) reads solved[19]. A picture that fails is left out of the
      // sheet, and the others are still drawn.
      if (plot_one(so, solved[l * shapes.size() + pick], scenes[l], png)) pictures.push_back(png);
      else ok = false;
    }
    std::string error;
    if (!solver::draw_contact_sheet(pictures, (fs::path(args.plot) / "levels.png").string(), 480, error)) {
      std::fprintf(stderr, "quivorn solve: no contact sheet: %s\n", error.c_str());
      ok = false;
    }
    return ok;
  }
  for (size_t i = 0; i < shapes.size(); ++i) {
    fs::path png = args.plot;
    // With several shapes, out/a.png becomes out/a-SHAPE.png, SHAPE being the shape's text, so the
    // pictures do not overwrite each other.
    if (shapes.size() > 1) png = png.parent_path() / (png.stem().string() + "-" + shapes[i].text() + png.extension().string());
    // The picture is drawn before ok is looked at; with the operands swapped, one failure would
    // skip all the pictures after it.
    ok = plot_one(so, solved[i], scenes.front(), png.string()) && ok;
  }
  return ok;
}
#endif

// Checks the arguments first, then the scenes, and starts the search last, so mistakes show up
// before any long work. Results are printed and stored level by level, then pictures and the JSON
// file follow. Returns 2 for bad arguments, content errors or failed pictures, and 1 for an
// unwritten JSON file or levels that miss the mark.
int run_solve(const SolveArgs& args, const AppOptions& options) {
  const game::SessionOptions places = headless_session_options(options);
  const std::filesystem::path content_dir = places.content_dir;
  // True when both or neither are given: no scene and no flag compares true with true, a scene
  // plus the flag compares false with false.
  if (args.scene.empty() == !args.all_levels) {
    std::fprintf(stderr, "quivorn solve: give --scene NAME or --all-levels\n");
    return 2;
  }
  if (!args.screen.empty() && args.all_screens) {
    std::fprintf(stderr, "quivorn solve: give --screen WxH or --all-screens, not both\n");
    return 2;
  }
  std::vector<solver::ScreenShape> shapes;
  // --all-levels means all screen groups unless --screen narrows it to one shape; a single scene
  // is solved on one shape unless --all-screens asks for more.
  if (args.all_screens || (args.all_levels && args.screen.empty())) {
    shapes = solver::screen_groups();
  } else {
    Vec2 size{1920, 1080};
    if (!args.screen.empty() && !parse_screen_size(args.screen, 16384, size)) {
      std::fprintf(stderr, "quivorn solve: --screen wants WIDTHxHEIGHT in pixels, e.g. 1920x1080 (got \"%s\")\n", args.screen.c_str());
      return 2;
    }
    shapes = {solver::shape_of(static_cast<int>(size.x), static_cast<int>(size.y))};
  }
#if !QV_WINDOW_PROGRAM
  // Pictures need the window's libraries: the program that has them does the whole solve.
  if (!args.plot.empty()) return hand_over_to_window(options.argv);
#endif
  try {
    const std::vector<std::string> scenes = args.all_levels ? solver::level_scenes(content_dir) : std::vector<std::string>{args.scene};
    check_scenes(content_dir, places.fallback_dirs, scenes);
    solver::SolveOptions so;
    so.content_dir = content_dir;
    so.fallback_dirs = places.fallback_dirs;
    // Read once here and shared by the solving and the pictures, so both start from the same
    // stored values.
    so.store = store_keys(options);
    so.max_arrows = args.arrows;
    // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
    so.jobs = args.jobs > 0 ? args.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Declared inside the try block: when something throws, its destructor wipes the status line
    // before the catch below prints the message.
    Progress progress;
    so.progress = [&](const std::string& line) { progress.show(line); };

    // The order, scenes outside and shapes inside, is what the slices below and plot's index rely
    // on; changing it would pair levels with the wrong results.
    std::vector<solver::SolveTask> tasks;
    for (const std::string& scene : scenes)
      for (const auto& shape : shapes) tasks.push_back({scene, shape});
    // With a single task the count says nothing, so the solver's own progress lines are left
    // standing.
    const auto solved = solver::solve_all(so, tasks, [&](size_t done, size_t total) {
      if (total > 1) progress.show("solved " + std::to_string(done) + " of " + std::to_string(total) + " level screens");
    });
    // The table goes to stdout but usually to the same terminal, so the status line has to be gone
    // first.
    progress.clear();

    bool all_won = true;
    bool all_checked = true;
    json levels = json::array();
    for (size_t l = 0; l < scenes.size(); ++l) {
      const std::string& scene = scenes[l];
      // The slice of this level's screens: with 9 shapes, the second level (l = 1) takes results 9
      // up to but not including 18.
      const std::vector<solver::ScreenSolve> screens(solved.begin() + static_cast<std::ptrdiff_t>(l * shapes.size()),
                                                     solved.begin() + static_cast<std::ptrdiff_t>((l + 1) * shapes.size()));
      print_table(scene, screens);
      json level = {{"scene", scene}, {"fingerprint", screens.empty() ? "" : screens.front().fingerprint}};
      json list = json::array();
      for (const auto& s : screens) {
        list.push_back(solver::to_json(s));
        all_won = all_won && s.won;
        // A screen passes the strict check when it is won with three stars and a tolerance of at
        // least the limit: 0.30 passes, 0.29 does not.
        const bool fine = s.won && s.three_stars && s.tolerance >= kLeastTolerance;
        all_checked = all_checked && fine;
        // Explains the failures the table does not spell out. A lost screen already shows NO
        // there, and missing stars are named before a small tolerance when both apply.
        if (args.all_levels && s.won && !fine)
          std::printf("  group %d: %s\n", s.screen.group,
                      !s.three_stars ? "three stars are out of reach" : ("the aim tolerance " + fixed(s.tolerance, 2) + "° is under " + fixed(kLeastTolerance, 1) + "°").c_str());
      }
      level["screens"] = list;
      levels.push_back(level);
      // Happens before the verdict at the end, so the groups that were won are stored even if the
      // command then returns 1.
      if (args.write) write_solutions(content_dir, scene, screens);
    }
#if QV_WINDOW_PROGRAM
    if (!args.plot.empty() && !plot(args, so, scenes, shapes, solved)) return 2;
#endif
    if (!args.out.empty()) {
      // One level is written as a bare object, --all-levels as an object with a levels array.
      // front() is valid because --scene always gives a list of exactly one.
      const json doc = args.all_levels ? json{{"levels", levels}} : levels.front();
      std::string error;
      if (!write_file_whole(args.out, doc.dump(2) + "\n", error)) {
        std::fprintf(stderr, "quivorn solve: %s\n", error.c_str());
        return 1;
      }
    }
    if (!all_won) return 1;
    // Stars and tolerance decide the exit code for --all-levels alone; a single --scene has just
    // to be won.
    if (args.all_levels && !all_checked) return 1;
    return 0;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn solve: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    // Errors other than content errors, such as those of the JSON or standard library, also end as
    // a message and an exit code.
    std::fprintf(stderr, "quivorn solve: %s\n", e.what());
    return 2;
  }
}

}  // namespace

// Binds the options and leaves the work to the callback. The range checks refuse values while
// parsing, so a typed --jobs is at least 1 and the 0 in SolveArgs can stand for not given.
void add_solve_command(CLI::App& app, AppOptions& options) {
  auto args = std::make_shared<SolveArgs>();
  CLI::App* cmd = app.add_subcommand("solve", "Play a level headless to prove it winnable on each screen shape, with its fewest arrows and aim tolerance");
  cmd->add_option("--scene", args->scene, "Level scene to solve, by name");
  cmd->add_flag("--all-levels", args->all_levels,
                "Solve every level of the build list on all nine screen groups; fails when one is not won, misses three stars or needs aim finer than 0.3 degrees");
  cmd->add_option("--screen", args->screen, "Screen size in pixels, WIDTHxHEIGHT (default 1920x1080)");
  cmd->add_flag("--all-screens", args->all_screens, "One screen size from each of the layout's nine screen groups");
  cmd->add_option("--arrows", args->arrows, "Most arrows a solution may use")->check(CLI::Range(1, 5))->capture_default_str();
  cmd->add_option("--jobs", args->jobs, "Candidate shots played at once (default: all cores)")->check(CLI::Range(1, 256));
  cmd->add_option("--out", args->out, "Write the figures as JSON to this file");
  cmd->add_option("--plot", args->plot, "Draw the level with the solution's flight paths to this PNG (with --all-levels: a folder)");
  cmd->add_flag("--write", args->write, "Store the solutions found in content/solutions/LEVEL.json");
  cmd->add_option("--content", options.content_dir, "Folder with the game's content");
  cmd->add_option("--store", options.store_path, "Start from the keys of this preference store (it is only read)");
  cmd->add_flag("--quiet,-q", options.quiet, "Do not print the debug log on stderr");
  cmd->callback([args, &options] {
    const int code = run_solve(*args, options);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace qv::app
