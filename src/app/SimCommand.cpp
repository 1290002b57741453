// `quivorn sim`: runs a scene headless with a scripted input timeline and prints a report.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/HeadlessArgs.h"
#include "game/ContentFingerprint.h"
#include "game/GameSession.h"
#include "game/ReplayRun.h"
#include "platform/core/FileOutput.h"
#include "platform/core/HeadlessRun.h"
#include "platform/core/JsonFile.h"
#include "platform/physics/PhysicsSystem.h"

namespace qv::app {

namespace {

// The bound options of one sim call. The defaults of until and frame_dt apply to a plain timeline;
// a recording refuses both flags and brings its own frames.
struct SimArgs {
  std::string scene;
  std::string input;
  std::string report;
  std::string screen;  // empty: 1920x1080, or a recording's own
  double until = 10.0;
  double frame_dt = 1.0 / 60.0;
  std::vector<std::string> trace;  // extra report sections: "contacts"
};

// An exact match against the --trace values, which the option's IsMember check has already limited
// to known names.
bool traced(const SimArgs& args, const std::string& what) {
  for (const auto& t : args.trace)
    if (t == what) return true;
  return false;
}

// The replace handler turns bytes that are not UTF-8 into U+FFFD, where the default handler would
// throw in dump. An empty report path means stdout. On failure the message is already printed, so
// callers just return 1.
bool write_report(const SimArgs& args, const nlohmann::json& report) {
  const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  const bool written = args.report.empty() ? write_stream_whole(stdout, text, error) : write_file_whole(args.report, text, error);
  if (!written) std::fprintf(stderr, "quivorn sim: %s\n", error.c_str());
  return written;
}

// Used for both the recorded and the played outcome, so the two stand in the report with the same
// keys and can be compared side by side.
nlohmann::json outcome_json(const game::PlayOutcome& o) {
  return {{"result", game::play_result_name(o.result)}, {"stars", o.stars}, {"time", o.time}, {"frame", o.frame}, {"positions", o.positions}};
}

// A recording brings the scene, screen, store and every frame's duration with it; the run plays
// it and checks that it ends as it did.
int run_recording(const SimArgs& args, const AppOptions& options, const CLI::App& cmd, const nlohmann::json& doc) {
  // The flags are looked up by count because the values can't tell: until is 10 by default, so a
  // typed --until 10 would look like no flag at all, yet it is refused here too.
  for (const char* flag : {"--until", "--frame-dt", "--screen"})
    if (cmd.count(flag) > 0) {
      std::fprintf(stderr, "quivorn sim: %s is a recording, which brings its own %s; leave out %s\n", args.input.c_str(),
                   "frames and screen", flag);
      return 2;
    }
  if (!options.store_path.empty()) {
    std::fprintf(stderr, "quivorn sim: %s is a recording, which brings its own store values; leave out --store\n", args.input.c_str());
    return 2;
  }
  try {
    game::Recording rec = game::Recording::parse(doc, args.input);
    // Naming the scene next to a recording is allowed as long as it is the recorded one.
    if (!args.scene.empty() && args.scene != rec.scene) {
      std::fprintf(stderr, "quivorn sim: %s records %s, not %s\n", args.input.c_str(), rec.scene.c_str(), args.scene.c_str());
      return 2;
    }
    game::SessionOptions base = headless_session_options(options);
    game::ReplayOptions ro;
    // From the usual headless options a replay takes the content folders and the log echo; screen,
    // store and frames come from the recording.
    ro.content_dir = base.content_dir;
    ro.fallback_dirs = base.fallback_dirs;
    ro.echo_log = base.echo_log;
    game::ReplayRun run(rec, ro, args.input);
    std::string fingerprint;
    try {
      fingerprint = game::scene_fingerprint(run.session().registry(), ro.content_dir, rec.scene);
    } catch (const ContentError&) {
      // The scene loaded, so its files are there; a fingerprint that fails only means no warning.
    }
    // A differing version or fingerprint is a warning on stderr and the replay goes on; whether it
    // still ends the same is decided by mismatch() below.
    if (const std::string warning = game::version_warning(rec, QV_VERSION, fingerprint); !warning.empty())
      std::fprintf(stderr, "quivorn sim: warning: %s was %s\n", args.input.c_str(), warning.c_str());
    if (traced(args, "contacts"))
      if (auto* physics = run.runtime().system<PhysicsSystem>()) physics->set_trace_contacts(true);
    // Contact tracing has to be on before this call, which plays all the frames; the report is
    // read after it.
    run.run_to_end();
    nlohmann::json report = run.session().report();
    const std::string mismatch = run.mismatch();
    report["replay"] = {{"recorded", outcome_json(rec.outcome)}, {"played", outcome_json(run.outcome())}, {"matches", mismatch.empty()}};
    // The report is written before the mismatch is judged, so a replay that ends otherwise exits
    // with 1 but still leaves both outcomes to look at.
    if (!write_report(args, report)) return 1;
    if (!mismatch.empty()) {
      std::fprintf(stderr, "quivorn sim: %s did not end as recorded: %s\n", args.input.c_str(), mismatch.c_str());
      return 1;
    }
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn sim: %s\n", e.what());
    return 2;
  }
  return 0;
}

// Reads the input once and lets its content decide: a recording goes to run_recording, anything
// else is taken as a timeline. This comes before the --scene check because a recording names its
// own scene. Exit code 2 stands for bad arguments or content, 1 for a report or store that could
// not be written.
int run_sim(const SimArgs& args, const AppOptions& options, const CLI::App& cmd) {
  nlohmann::json input;
  if (!args.input.empty()) {
    try {
      input = read_json_file(args.input, args.input, json_limits::timeline);
    } catch (const ContentError& e) {
      std::fprintf(stderr, "quivorn sim: %s\n", e.what());
      return 2;
    }
    if (game::Recording::looks_like_recording(input)) return run_recording(args, options, cmd, input);
  }
  if (args.scene.empty()) {
    std::fprintf(stderr, "quivorn sim: --scene is required (or an --input recording, which names its scene)\n");
    return 2;
  }
  game::SessionOptions so = headless_session_options(options);
  // The default size is filled in here and not in SimArgs, so that an empty string still means
  // that no size was given.
  if (!parse_screen_size(args.screen.empty() ? "1920x1080" : args.screen, 16384, so.screen)) {
    std::fprintf(stderr, "quivorn sim: --screen wants WIDTHxHEIGHT in pixels, e.g. 1920x1080 (got \"%s\")\n", args.screen.c_str());
    return 2;
  }
  // Both checks run while the list is built; the first one with a message ends the command, so a
  // bad --until hides a bad --frame-dt.
  for (const std::string& problem : {check_run_length("sim", "--until", args.until), check_frame_dt("sim", args.frame_dt)}) {
    if (problem.empty()) continue;
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  try {
    // Parses the JSON already read above instead of opening the file again. Without --input the
    // session keeps its default timeline.
    if (!args.input.empty()) so.timeline = InputTimeline::parse(input, args.input, {"ad"});
    // The options are moved into the session, so nothing may read so after this line.
    game::GameSession session(std::move(so));
    // Switched on before the scene loads, so that contacts beginning in the first frames are in
    // the report as well.
    if (traced(args, "contacts"))
      if (auto* physics = session.runtime().system<PhysicsSystem>()) physics->set_trace_contacts(true);
    session.runtime().load_scene_now(args.scene);
    run_for(session.runtime(), args.until, args.frame_dt);
    if (!write_report(args, session.report())) return 1;
    // Checked after the report is out: values that could not be saved turn the exit code to 1
    // without costing the report.
    if (const std::string problem = unsaved_store_problem("sim", session); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 1;
    }
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn sim: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace

// Binds the options and defers the run to the callback. The program-wide options write into the
// caller's AppOptions, which the callback reads by reference, so that object must live until
// parsing ends.
void add_sim_command(CLI::App& app, AppOptions& options) {
  auto args = std::make_shared<SimArgs>();
  CLI::App* sim = app.add_subcommand("sim", "Run a scene without a window and print a JSON report of what happened");
  sim->add_option("--scene", args->scene, "Scene to run, by name (see content/build.json); a recording names its own");
  sim->add_option("--input", args->input,
                  "JSON timeline of player actions, or a recording of play (which is replayed and checked: exit 1 when it ends otherwise)");
  sim->add_option("--until", args->until, "Seconds to run, counted from the start")->capture_default_str();
  sim->add_option("--frame-dt", args->frame_dt, "Duration of one frame in seconds")->capture_default_str();
  sim->add_option("--screen", args->screen, "Screen size in pixels, WIDTHxHEIGHT (default 1920x1080)");
  sim->add_option("--report", args->report, "Write the report to this file instead of stdout");
  sim->add_option("--trace", args->trace,
                  "Add a section to the report: contacts (every contact and trigger overlap begin and end, with its time and both parties)")
      ->check(CLI::IsMember({"contacts"}));
  // Options of the whole program may also follow the subcommand.
  sim->add_option("--content", options.content_dir, "Folder with the game's content");
  sim->add_option("--store", options.store_path, "Preference store file (default: a fresh store in memory)");
  sim->add_flag("--quiet,-q", options.quiet, "Do not print the debug log on stderr");
  // The subcommand itself is captured because run_recording asks it which flags were typed; the
  // app owns it, so the plain pointer stays good during the parse.
  sim->callback([args, &options, sim] {
    const int code = run_sim(*args, options, *sim);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace qv::app
