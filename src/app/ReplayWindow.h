#pragma once
// Replays in the game's window: a recording or a level's solution played in a session of its own
// over the held game, at the pace it was recorded, with the badge that says what is playing and
// the player's controls to skip to the end or stop. When it ends (or stops) the game goes on
// exactly where it was left.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/LevelRecorder.h"
#include "game/Recording.h"
#include "platform/render/GameWindow.h"

namespace qv::game {
class GameSession;
}

namespace qv::app {

struct ReplayWindowSetup {
  std::filesystem::path content_dir;
  std::filesystem::path generated_dir;
  // When the replay ends: leave the window (`quivorn replay FILE`) instead of going back.
  bool quit_at_end = false;
  // The level's reference solution for a screen of width x height, as a recording; throws
  // ContentError when there is none (the solver's files are read by the solver's code).
  std::function<game::Recording(const std::string& scene, int width, int height)> solution;
};

// The guest for a recording. `title` is the badge's ("Replay", "Solution"); `warning`, if not
// empty, replaces the badge's key hint. Throws ContentError when the recording cannot be played.
// `host` is the window's own runtime, held meanwhile (its sound waits; it quits at the end when
// the setup says so).
std::unique_ptr<WindowGuest> replay_guest(game::Recording recording, const ReplayWindowSetup& setup, Runtime& host, SDL_Renderer* renderer,
                                          const std::string& title, const std::string& warning, bool finish_tutorials,
                                          const std::string& shown_as);

// What the window does with a button's request in the player's game `rt`: the guest that shows
// it, or null after putting a notice over the game (nothing recorded yet, no solution).
std::unique_ptr<WindowGuest> guest_for_ask(const game::ReplayAsk& ask, Runtime& rt, game::LevelRecorder& recorder,
                                           const ReplayWindowSetup& setup, SDL_Renderer* renderer);

// `quivorn replay FILE`: plays a recording in the window and closes it at the end.
int run_replay_window(const std::filesystem::path& file, const ReplayWindowSetup& setup);

}  // namespace qv::app
