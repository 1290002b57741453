#pragma once
// Plays the keyframed states of its `motion` on its object and named children, and moves between
// states on its boolean parameters (see MotionGraph.h for the content).
//
// play(), set_bool() may be called from any hook; the change shows in the same frame, because
// MotionSystem updates every player in the late phase, after the frame steps and tasks. That
// update advances the state by the frame's scaled time (a time scale of 0 holds it), takes at
// most one transition, and writes the state's values to the targets.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MotionGraph.h"

namespace qv {

class MotionPlayer : public Component {
 public:
  MotionGraphHandle motion;
  float speed = 1.0f;
  bool play_on_start = true;  // enter the initial state when created
  bool play_on_enable = false;  // enter it again each time the object is shown
  bool reducible = false;       // reduced motion shortens it to its end state
  bool unscaled = false;        // follows unscaled time: moves while the game is paused

  static void describe(TypeBuilder<MotionPlayer>& t);

  // Starts the state from its beginning, also when it is already playing. An unknown name is
  // logged and changes nothing; returns whether the state exists.
  bool play(const std::string& state);
  // An unknown parameter is logged and changes nothing.
  void set_bool(const std::string& parameter, bool value);
  bool get_bool(const std::string& parameter) const;

  // The current state's name, or "" before any state.
  std::string state() const;
  float state_time() const { return time_; }
  // A state that does not loop has reached its end.
  bool finished() const;

  // Called by MotionSystem once per frame with the frame's duration (scaled unless `unscaled`),
  // and whether the player asked for reduced motion.
  void advance(double dt, bool reduced_motion = false);

  void on_create() override;
  void on_enable() override;

 private:
  void play_by_name(const std::string& s) { play(s); }
  void set_true(const std::string& p) { set_bool(p, true); }
  void set_false(const std::string& p) { set_bool(p, false); }
  void enter(int state);
  void apply_pose();
  SceneObject* target_of(const std::string& path);
  void warn_once(const std::string& what);

  int state_ = -1;
  float time_ = 0.0f;
  bool fresh_ = false;  // entered since the last update: show time 0 before advancing
  std::vector<bool> params_;
};

}  // namespace qv
