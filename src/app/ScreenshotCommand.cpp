// `quivorn screenshot`: runs a scene headless on the runner's timeline and writes the frame at a
// given moment as a PNG, drawn by the software renderer into memory (no display needed).
#include <cmath>
#include <cstdio>

#include "app/HeadlessArgs.h"
#include "app/PresentationCommands.h"
#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"

namespace qv::app {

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
    // A session draws nothing of itself (its sounds are recorded silently): the picture needs
    // the drawing.
    add_drawing(rt);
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

}  // namespace qv::app
