#pragma once
// What the commands that run a scene without a window (sim, screenshot) share: reading their
// arguments and the session they start from.

#include <string>

#include "app/AppOptions.h"
#include "game/GameSession.h"

namespace qv::app {

// "1920x1080": both sides whole numbers from 16 to max_side.
bool parse_screen_size(const std::string& text, int max_side, Vec2& out);

// The session options of the program's own flags: content folder, store file, quiet log.
game::SessionOptions headless_session_options(const AppOptions& options);

// The message for a bad run length or frame duration, or empty when the value is fine.
std::string check_run_length(const std::string& command, const std::string& flag, double seconds);
std::string check_frame_dt(const std::string& command, double frame_dt);

// The message when the run was given a store file and some of its values could not be saved
// there, or empty: a run that reports coins it could not keep has not done its job.
std::string unsaved_store_problem(const std::string& command, game::GameSession& session);

}  // namespace qv::app
