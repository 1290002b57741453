// `quivorn sim`: runs a scene headless with a scripted input timeline and prints a report.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/HeadlessArgs.h"
#include "game/GameSession.h"
#include "platform/core/FileOutput.h"
#include "platform/core/HeadlessRun.h"
#include "platform/physics/PhysicsSystem.h"

namespace qv::app {

namespace {

struct SimArgs {
  std::string scene;
  std::string input;
  std::string report;
  std::string screen = "1920x1080";
  double until = 10.0;
  double frame_dt = 1.0 / 60.0;
  std::vector<std::string> trace;  // extra report sections: "contacts"
};

bool traced(const SimArgs& args, const std::string& what) {
  for (const auto& t : args.trace)
    if (t == what) return true;
  return false;
}

int run_sim(const SimArgs& args, const AppOptions& options) {
  game::SessionOptions so = headless_session_options(options);
  if (!parse_screen_size(args.screen, 16384, so.screen)) {
    std::fprintf(stderr, "quivorn sim: --screen wants WIDTHxHEIGHT in pixels, e.g. 1920x1080 (got \"%s\")\n", args.screen.c_str());
    return 2;
  }
  for (const std::string& problem : {check_run_length("sim", "--until", args.until), check_frame_dt("sim", args.frame_dt)}) {
    if (problem.empty()) continue;
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  try {
    if (!args.input.empty()) so.timeline = InputTimeline::load(args.input, {"ad"});
    game::GameSession session(std::move(so));
    if (traced(args, "contacts"))
      if (auto* physics = session.runtime().system<PhysicsSystem>()) physics->set_trace_contacts(true);
    session.runtime().load_scene_now(args.scene);
    run_for(session.runtime(), args.until, args.frame_dt);
    const std::string text = session.report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    const bool written = args.report.empty() ? write_stream_whole(stdout, text, error) : write_file_whole(args.report, text, error);
    if (!written) {
      std::fprintf(stderr, "quivorn sim: %s\n", error.c_str());
      return 1;
    }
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

void add_sim_command(CLI::App& app, AppOptions& options) {
  auto args = std::make_shared<SimArgs>();
  CLI::App* sim = app.add_subcommand("sim", "Run a scene without a window and print a JSON report of what happened");
  sim->add_option("--scene", args->scene, "Scene to run, by name (see content/build.json)")->required();
  sim->add_option("--input", args->input, "JSON timeline of player actions");
  sim->add_option("--until", args->until, "Seconds to run, counted from the start")->capture_default_str();
  sim->add_option("--frame-dt", args->frame_dt, "Duration of one frame in seconds")->capture_default_str();
  sim->add_option("--screen", args->screen, "Screen size in pixels, WIDTHxHEIGHT")->capture_default_str();
  sim->add_option("--report", args->report, "Write the report to this file instead of stdout");
  sim->add_option("--trace", args->trace,
                  "Add a section to the report: contacts (every contact and trigger overlap begin and end, with its time and both parties)")
      ->check(CLI::IsMember({"contacts"}));
  // Options of the whole program may also follow the subcommand.
  sim->add_option("--content", options.content_dir, "Folder with the game's content");
  sim->add_option("--store", options.store_path, "Preference store file (default: a fresh store in memory)");
  sim->add_flag("--quiet,-q", options.quiet, "Do not print the debug log on stderr");
  sim->callback([args, &options] {
    const int code = run_sim(*args, options);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace qv::app
