/*
 * Checks the values given to windowless runs and words the complaints about them. The check
 * functions hand back the message itself, and an empty string means success, so the caller decides
 * how to print it and which exit code to use. Nothing here prints or exits.
 */
#include "app/HeadlessArgs.h"

#include <charconv>

#include "platform/store/SqliteStore.h"

namespace qv::app {

bool parse_screen_size(const std::string& text, int max_side, Vec2& out) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  const char* b = text.data();
  const auto r1 = std::from_chars(b, b + x, w);
  const auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
  // from_chars stops at the first character it cannot use, so both end pointers are compared too:
  // "800x600px" fails because the second number ends at "p". An empty side, as in "x600", sets ec.
  // On failure out keeps its old value.
  if (r1.ec != std::errc{} || r1.ptr != b + x || r2.ec != std::errc{} || r2.ptr != b + text.size()) return false;
  if (w < 16 || h < 16 || w > max_side || h > max_side) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

game::SessionOptions headless_session_options(const AppOptions& options) {
  game::SessionOptions so;
  place_data(options, so);
  so.echo_log = !options.quiet;
  if (!options.store_path.empty()) so.store_file = options.store_path;
  return so;
}

std::string check_run_length(const std::string& command, const std::string& flag, double seconds) {
  // Written so that NaN fails too.
  if (seconds >= 0.0 && seconds <= 3600.0) return {};
  return "quivorn " + command + ": " + flag + " must be between 0 and 3600 seconds";
}

std::string check_frame_dt(const std::string& command, double frame_dt) {
  // The floor keeps a run finite: an hour at a millisecond a frame is 3.6 million frames.
  if (frame_dt >= 0.001 && frame_dt <= 0.25) return {};
  return "quivorn " + command + ": --frame-dt must be from 0.001 to 0.25 seconds";
}

std::string unsaved_store_problem(const std::string& command, game::GameSession& session) {
  const auto* disk = dynamic_cast<const SqliteStore*>(&session.prefs());
  // A session whose store is not a SqliteStore has no file to fail on, so it counts as no problem.
  if (!disk || disk->all_saved()) return {};
  return "quivorn " + command + ": the store " + disk->file().string() + " could not keep this run's values" +
         (disk->persistent() ? "" : " (it was kept in memory only)");
}

}  // namespace qv::app
