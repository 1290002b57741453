#pragma once
// The tutorial of a tutorial level, on the scene object "TutorialManger": an ordered list of
// steps, each with a panel, walked through by NextStep. Its progress is kept in the preference
// store under `tutorialname` ("InComplete" while unfinished, "Complete" once done), so a
// finished tutorial never shows again.
//
// The aim input asks it every frame what the current step allows (through AimTutorial) and
// removes its object once the stored value is no longer "InComplete". The content drives the
// rest: listeners of the targets' TutorialTargetEvent and the panels' buttons call NextStep,
// CloseTutorialPanel and TutorialComleted. These may be called from any hook; they only show or
// hide panels and write the store.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "shooting/AimTutorial.h"
#include "tutorial/tutorial.h"

namespace qv::game {

class tutorialmanager : public AimTutorial {
 public:
  static constexpr const char* kIncomplete = "InComplete";
  static constexpr const char* kComplete = "Complete";

  std::vector<game::tutorial> tutorial;

  static void describe(TypeBuilder<tutorialmanager>& t);

  // Logs the stored value (when it differs from the value last logged), then "InComplete" when
  // it is exactly that and "Complete" for anything else, an absent key included.
  std::string TutorialsStatus() override;
  // The current step's type; "" once the last step is passed.
  std::string CurrentTutorialType() override;
  // The current step's number of targets; 0 once the last step is passed.
  int ThisNoOfTargets() override;
  // Advances one step: past the last, stores "Complete"; otherwise shows the new step's first
  // panel (the previous one stays until CloseTutorialPanel hides it).
  void NextStep() override;
  // Hides the current step's first panel.
  void CloseTutorialPanel();
  // Stores "Complete" at once.
  void TutorialComleted();
  // For listeners of target events: closes step `step`'s panel and advances, but only while
  // `step` is the current step. An enemy raises its event on every kill, also while it dies (an
  // arrow that rebounds through it again), so a plain NextStep listener would skip steps.
  void FinishStep(int step);

  // When the scene starts: writes "InComplete" for a tutorial never started, then shows step 0's
  // panel, or hides every step's panel when the tutorial is already complete.
  void on_scene_start() override;

  int CompletedSteps() const { return CompletedSteps_; }
  const std::string& tutorialname() const { return tutorialname_; }

 private:
  game::tutorial* current_step();
  void set_first_panel(game::tutorial& step, bool shown);
  void store_complete();
  // Where this manager is, for log lines about its content.
  std::string where() const;

  std::string tutorialname_;
  int CompletedSteps_ = 0;
  // The stored value TutorialsStatus logged last (none before its first call).
  bool logged_any_ = false;
  std::string last_logged_;
};

}  // namespace qv::game
