#pragma once
// What the aim input asks of the tutorial (the component on the scene object "TutorialManger"):
// the tutorial's component derives from this and answers for its current step. Kept apart so
// the aim input works, and can be tested, without the tutorial's own class.

#include <string>

#include "platform/core/Component.h"

namespace qv::game {

class AimTutorial : public Component {
 public:
  // "InComplete" while steps remain, "Complete" after the last.
  virtual std::string TutorialsStatus() = 0;
  // The current step's type text ("Aim" for a step the player passes by shooting or aiming).
  virtual std::string CurrentTutorialType() = 0;
  // How many targets the current step has.
  virtual int ThisNoOfTargets() = 0;
  // Advances the tutorial to its next step. Called from the aim input's frame step.
  virtual void NextStep() = 0;
};

}  // namespace qv::game
