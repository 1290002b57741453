#pragma once
// Where the preference store and the game's log live on this machine.

#include <filesystem>
#include <string_view>

namespace qv {

// The flag's value when it is non-empty, else $QUIVORN_STORE when set and non-empty, else
// $XDG_DATA_HOME/quivorn/prefs.sqlite (an absolute XDG_DATA_HOME only, as the XDG rules ask),
// else ~/.local/share/quivorn/prefs.sqlite. A flag or variable naming an existing folder means
// prefs.sqlite inside it, so `--store ~/saves` never has the folder taken for a damaged store.
// Creates the containing folder; when that fails the path is still returned and opening the
// store reports the problem.
std::filesystem::path default_store_path(std::string_view flag_value);

// The windowed game's log: $XDG_STATE_HOME/quivorn/quivorn.log (an absolute XDG_STATE_HOME
// only), else ~/.local/state/quivorn/quivorn.log. The folder is made when the log opens.
std::filesystem::path default_log_path();

// Where the game keeps recordings of play: $XDG_DATA_HOME/quivorn/replays (an absolute
// XDG_DATA_HOME only), else ~/.local/share/quivorn/replays. Not made here.
std::filesystem::path default_replay_dir();

}  // namespace qv
