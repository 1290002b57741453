#pragma once
// Holds game time while the window has no focus: the time scale goes to 0 when focus is lost and
// back to what it was when focus returns, unless the game set a scale of its own meanwhile.

namespace qv {

class Runtime;

class FocusPause {
 public:
  // Returns true when this call paused the game (so the caller can pause the sound too).
  bool focus_lost(Runtime& rt);
  // Returns true when this call ended a pause of ours.
  bool focus_gained(Runtime& rt);
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float saved_ = 1.0f;
};

}  // namespace qv
