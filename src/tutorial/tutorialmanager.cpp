#include "tutorial/tutorialmanager.h"

#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

void tutorialmanager::describe(TypeBuilder<tutorialmanager>& t) {
  t.field("tutorialname", &tutorialmanager::tutorialname_)
      .field("tutorial", &tutorialmanager::tutorial)
      .method("NextStep", &tutorialmanager::NextStep)
      .method("CloseTutorialPanel", &tutorialmanager::CloseTutorialPanel)
      .method("TutorialComleted", &tutorialmanager::TutorialComleted)
      .method("FinishStep", &tutorialmanager::FinishStep);
}

std::string tutorialmanager::where() const { return "tutorialmanager on \"" + object().path() + "\""; }

void tutorialmanager::on_scene_start() {
  CompletedSteps_ = 0;
  Runtime& rt = runtime();
  if (tutorialname_.empty() && !tutorial.empty())
    log(where() + ": tutorialname is empty, so every tutorial without a name shares one stored progress");
  if (!tutorial.empty() && rt.has_prefs() && !rt.prefs().has_key(tutorialname_)) rt.prefs().set_text(tutorialname_, kIncomplete);
  if (TutorialsStatus() == kComplete) {
    for (auto& step : tutorial) set_first_panel(step, false);
  } else if (!tutorial.empty()) {
    set_first_panel(tutorial.front(), true);
  }
}

std::string tutorialmanager::TutorialsStatus() {
  const std::string stored = runtime().has_prefs() ? runtime().prefs().get_text(tutorialname_) : std::string();
  // The aim input asks every frame; one line per change of the value says as much as one per
  // frame would, without burying every other line of the log.
  if (!logged_any_ || stored != last_logged_) {
    log(stored);
    logged_any_ = true;
    last_logged_ = stored;
  }
  return stored == kIncomplete ? kIncomplete : kComplete;
}

game::tutorial* tutorialmanager::current_step() {
  if (CompletedSteps_ < 0 || CompletedSteps_ >= static_cast<int>(tutorial.size())) return nullptr;
  return &tutorial[static_cast<size_t>(CompletedSteps_)];
}

std::string tutorialmanager::CurrentTutorialType() {
  const game::tutorial* step = current_step();
  return step ? step->type : std::string();
}

int tutorialmanager::ThisNoOfTargets() {
  const game::tutorial* step = current_step();
  return step ? static_cast<int>(step->taget.size()) : 0;
}

void tutorialmanager::NextStep() {
  const int steps = static_cast<int>(tutorial.size());
  // Past the end the count stays at the number of steps: later calls only store "Complete" again.
  if (CompletedSteps_ < steps) ++CompletedSteps_;
  if (CompletedSteps_ >= steps) {
    store_complete();
    return;
  }
  set_first_panel(tutorial[static_cast<size_t>(CompletedSteps_)], true);
}

void tutorialmanager::CloseTutorialPanel() {
  if (game::tutorial* step = current_step()) {
    set_first_panel(*step, false);
    return;
  }
  log(where() + ": CloseTutorialPanel after the last step; there is no panel to close");
}

void tutorialmanager::TutorialComleted() { store_complete(); }

void tutorialmanager::FinishStep(int step) {
  if (step != CompletedSteps_ || !current_step()) return;
  CloseTutorialPanel();
  NextStep();
}

void tutorialmanager::store_complete() {
  if (runtime().has_prefs()) runtime().prefs().set_text(tutorialname_, kComplete);
}

void tutorialmanager::set_first_panel(game::tutorial& step, bool shown) {
  // The content loader refuses a step without a first panel; one removed since reads as null.
  if (step.tutorilalGameobjecets.empty()) return;
  if (SceneObject* panel = step.tutorilalGameobjecets.front().get()) panel->set_active(shown);
}

}  // namespace qv::game
