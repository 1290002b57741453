// The options of `quivorn screenshot`, which both programs know: the window's program runs it,
// the headless one hands the command line over to it.
#include "app/PresentationCommands.h"

namespace qv::app {

// CLI11 fills the bound fields while parsing and runs the callback after this function has
// returned, so the arguments live in a shared_ptr that the callback keeps alive. Content folder,
// store path and quiet flag are bound straight to the caller's options, which must therefore
// outlive the parse and are not passed to run.
void add_screenshot_command(CLI::App& app, AppOptions& options, std::function<int(const ShotArgs&)> run) {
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
  // A zero code returns normally. Another code leaves as an exception, since a CLI11 callback has
  // no return value to carry it.
  cmd->callback([args, run] {
    const int code = run(*args);
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace qv::app
