#pragma once
// Plays a recording again in a game session of its own: a store in memory that starts from the
// values the level found, the services kept in memory (nothing of the player's is read or
// written), the clocks, random seed and class-wide values as they stood, the recorded input
// through the runner's timeline, and every frame at its recorded duration. The window shows
// one; `quivorn sim --input` runs one without a window and checks the outcome.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSession.h"
#include "game/LevelRecorder.h"
#include "game/Recording.h"
#include "platform/render/FocusPause.h"

namespace qv::game {

struct ReplayOptions {
  std::filesystem::path content_dir;
  std::vector<std::filesystem::path> fallback_dirs{QV_GENERATED_DIR};
  bool echo_log = false;
  // The level's tutorials finished before it starts, as the solver plays (reference solutions).
  bool finish_tutorials = false;
  // Where its sounds play (the window passes its own device); none: recorded silently.
  std::function<std::unique_ptr<AudioBackend>(DebugLog&)> open_sound;
  // Store values laid over the recorded ones, in the store's own form ({"SOUND": {"type":
  // "text", "value": "OFF"}}): the player's sound switches and volumes as they are now, so a
  // replay sounds as the game does. Nothing the play depends on belongs here.
  nlohmann::json store_over = nlohmann::json::object();
};

class ReplayRun {
 public:
  // Throws ContentError naming `shown_as` when the recording's scene is not in the game or its
  // events cannot be played.
  ReplayRun(Recording recording, const ReplayOptions& options, const std::string& shown_as);
  ~ReplayRun();

  GameSession& session() { return *session_; }
  Runtime& runtime() { return session_->runtime(); }
  const Recording& recording() const { return rec_; }

  bool done() const { return next_ >= rec_.frames.size(); }
  uint64_t frames_played() const { return next_; }
  // Plays the next recorded frame.
  void step();
  void run_to_end();

  // What this run saw (the verdict and where it came).
  const PlayOutcome& outcome() const;
  // Empty when this run ended as the recording did; else what differs, in words.
  std::string mismatch() const;

 private:
  Recording rec_;
  std::unique_ptr<GameSession> session_;
  VerdictWatch* watch_ = nullptr;
  FocusPause focus_;
  size_t next_ = 0;
  size_t next_focus_ = 0;
  size_t next_screen_ = 0;
};

// The one-line warning for a recording made on another version of the game or of the level,
// or empty. `fingerprint` is the running game's for the recording's scene.
std::string version_warning(const Recording& rec, const std::string& version, const std::string& fingerprint);

}  // namespace qv::game
