#pragma once
// One play of a level on one screen shape, for the solver and the level checks. It is the game's
// own headless session (same content, components, physics step and input path as `quivorn sim`)
// with a store that starts from the player's keys and with the level's tutorials finished, as a
// returning player has them, and a timeline that the solver extends shot by shot.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameSession.h"
#include "solver/ScreenGroups.h"

namespace qv::solver {

struct RunSetup {
  std::filesystem::path content_dir;
  // Searched after content_dir (the clips the build rendered), as the session has them.
  std::vector<std::filesystem::path> fallback_dirs{QV_GENERATED_DIR};
  std::string scene;
  ScreenShape screen;
  // Keys the store starts with, as PreferenceStore::to_json writes them.
  nlohmann::json store = nlohmann::json::object();
  double frame_dt = 1.0 / 60.0;
  // Called on the runtime before the scene loads: a picture of the level adds the drawing here
  // (the solver itself never draws, so it runs without the window's libraries).
  std::function<void(Runtime&)> before_scene;
};

enum class Verdict { none, win, loss };
const char* verdict_name(Verdict v);

// What the solver reads of the level record after a frame.
struct LevelState {
  bool has_level = false;  // a level controller is alive
  bool may_shoot = false;  // the countdown is over and no verdict is up
  Verdict verdict = Verdict::none;
  int arrows_left = 0;
  int kills = 0;
  int enemies = 0;
  int stars = 0;           // stars shown on the win window
  bool arrow_out = false;  // an arrow is in flight (the bow is locked) or still in the scene
};

class LevelRun {
 public:
  // Throws ContentError when the content or the scene cannot be read.
  explicit LevelRun(const RunSetup& setup);
  ~LevelRun();

  Runtime& runtime() { return session_->runtime(); }
  const Runtime& runtime() const { return session_->runtime(); }
  game::GameSession& session() { return *session_; }
  const RunSetup& setup() const { return setup_; }

  void step() { session_->runtime().run_frame(setup_.frame_dt); }
  uint64_t frame() const { return runtime().frame_count(); }
  double time() const { return runtime().unscaled_time(); }

  LevelState state() const;
  // Nothing left to happen on its own: no arrow, no judgement or blast waiting, every loose body
  // asleep or still. Carriers that move for ever (lifts, carts, moving platforms) do not count,
  // and what rides them counts as still when it sits still on its deck.
  bool at_rest() const;
  // The level's objects that a shot can change (enemies, barrels, boxes, buttons, doors,
  // anything with a body that moves), with their state and position to a quarter unit: two
  // shots that leave the same signature left the level the same. The carriers that run a fixed
  // loop are left out, and what rides one is placed on its deck: a level that differs only in
  // where its lifts are in their cycle is one position, so a shot that only let time pass
  // changed nothing. The search replays each position's own shots, so a win it finds is played
  // with the lifts where they really were.
  std::string signature() const;

  // Timeline events, as a timeline file's "events" list; they play from the next frame on.
  // Throws ContentError for a malformed event.
  void add_events(const nlohmann::json& events);

  // Runs until the player may shoot, at most `limit` seconds of play; false when that never
  // comes (no level controller, or a countdown that does not end).
  bool run_until_playable(double limit = 30.0);

  // A fingerprint of what the level is made of: the scene file and every template and piece it
  // was built from, and the skeletons. A solution written for another fingerprint is stale.
  std::string content_fingerprint() const;

 private:
  RunSetup setup_;
  std::unique_ptr<game::GameSession> session_;
  std::string fingerprint_;
};

}  // namespace qv::solver
