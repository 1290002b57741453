#pragma once
// The level windows' ways to watch a level played: "Replay" on the win and lose windows plays
// the attempt that just ended, "Show solution" in the pause window plays the level's reference
// solution. Both are played by the game's window over the level, which waits meanwhile; a run
// without a window (no recorder) says so in the log and stays as it is.
//
// SolutionOffer, on the pause window, shows its button only once the level has been lost twice
// in a row (the count the skip offer uses) and the level has a solution to show. Its window is
// authored without the button's row; while the button is offered the window is `grow` canvas
// units taller (the button sits on its bottom edge, the other rows hang from the top), so
// neither way does the window show a hole.
//
// ReplayControls is the badge over a replay ("Skip to end", "Stop"): its buttons only note what
// was pressed, for the window to act on. ReplayNotice is a line over the game that goes by
// itself (a replay that cannot be shown), on the player's clock so it goes even while paused.

#include <string>

#include "platform/core/Refs.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

class ReplayButton : public Component {
 public:
  static void describe(TypeBuilder<ReplayButton>& t);
  // Button handlers.
  void LastAttempt();
  void Solution();
};

class SolutionOffer : public Component {
 public:
  static void describe(TypeBuilder<SolutionOffer>& t);
  void on_enable() override;

  ObjectRef button;
  int losses = 2;  // lost this many times in a row first
  float grow = 0.0f;

 private:
  float authored_height_ = -1.0f;  // the window's own height, before any growing
};

class ReplayControls : public Component {
 public:
  static void describe(TypeBuilder<ReplayControls>& t);
  void Skip() { skip = true; }
  void Stop() { stop = true; }
  bool skip = false, stop = false;
};

class ReplayNotice : public Component {
 public:
  static void describe(TypeBuilder<ReplayNotice>& t);
  void on_scene_start() override;
  float seconds = 4.0f;

 private:
  Task go();
};

// Puts a ReplayNotice with `text` over the scene on screen ("Replay Notice" template), and
// writes the line to the log.
void show_replay_notice(Runtime& rt, const std::string& text);

}  // namespace qv::game
