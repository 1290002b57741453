// `quivorn screenshot`: runs a scene headless on the runner's timeline and writes the frame at a
// given moment as a PNG, drawn by the software renderer into memory (no display needed).
#include <cmath>
#include <cstdio>

#include "app/HeadlessArgs.h"
#include "app/PresentationCommands.h"
#include "game/GameSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"

namespace qv::app {

namespace {

struct ShotArgs {
  std::string scene;
  std::string input;
  std::string out;
  std::string screen = "1920x1080";
  double at = 1.0;
  double frame_dt = 1.0 / 60.0;
};

int run_screenshot(const ShotArgs& args, const AppOptions& options) {
  game::SessionOptions so = headless_session_options(options);
  if (!parse_screen_size(args.screen, 8192, so.screen)) {
    std::fprintf(stderr, "quivorn screenshot: --screen wants WIDTHxHEIGHT in pixels from 16 to 8192, e.g. 1920x1080 (got \"%s\")\n",
                 args.screen.c_str());
    return 2;
  }
  for (const std::string& problem : {check_run_length("screenshot", "--at", args.at), check_frame_dt("screenshot", args.frame_dt)}) {
    if (problem.empty()) continue;
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  try {
    if (!args.input.empty()) so.timeline = InputTimeline::load(args.input, {"ad"});
    game::GameSession session(std::move(so));
    Runtime& rt = session.runtime();
    // The session may already carry the presentation systems; never add a second set.
    if (!rt.system<RenderSystem>()) install_render_systems(rt);
    if (!rt.system<AudioSystem>()) install_audio_system(rt, AudioOutput::silent);
    rt.load_scene_now(args.scene);
    // Drawing waits for the moment asked for: the frames before it cost no pixels.
    run_for(rt, args.at, args.frame_dt);
    FrameCapture capture(rt, *rt.system<RenderSystem>());
    if (!capture.ok()) {
      std::fprintf(stderr, "quivorn screenshot: %s\n", capture.error().c_str());
      return 1;
    }
    capture.capture();
    if (!capture.save_png(args.out)) {
      std::fprintf(stderr, "quivorn screenshot: %s\n", capture.error().c_str());
      return 1;
    }
    if (const std::string problem = unsaved_store_problem("screenshot", session); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 1;
    }
    if (!options.quiet)
      std::fprintf(stderr, "quivorn screenshot: wrote %s (%s, scene %s at %.3f s)\n", args.out.c_str(), args.screen.c_str(),
                   args.scene.c_str(), rt.unscaled_time());
  } catch (const ContentError& e) {
    std::fprintf(stderr, "quivorn screenshot: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace

void add_screenshot_command(CLI::App& app, AppOptions& options) {
  auto args = std::make_shared<ShotArgs>();
  CLI::App* cmd = app.add_subcommand("screenshot", "Run a scene without a window and write the frame at a moment as a PNG");
  cmd->add_option("--scene", args->scene, "Scene to run, by name (see content/build.json)")->required();
  cmd->add_option("--input", args->input, "JSON timeline of player actions, as for sim");
  cmd->add_option("--at", args->at, "Seconds from the start at which the picture is taken")->capture_default_str();
  cmd->add_option("--screen", args->screen, "Picture size in pixels, WIDTHxHEIGHT")->capture_default_str();
  cmd->add_option("--frame-dt", args->frame_dt, "Duration of one frame in seconds")->capture_default_str();
  cmd->add_option("--out", args->out, "PNG file to write")->required();
  cmd->add_option("--content", options.content_dir, "Folder with the game's content");
  cmd->add_option("--store", options.store_path, "Preference store file (default: a fresh store in memory)");
  cmd->add_flag("--quiet,-q", options.quiet, "Do not print the debug log on stderr");
  cmd->callback([args, &options] {
    const int code = run_screenshot(*args, options);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace qv::app
