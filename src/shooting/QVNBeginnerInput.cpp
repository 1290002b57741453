/*
 * Sorts the pointer's press, hold and release into calls on the aim model. on_frame chooses
 * between the tutorial's handling and the normal one, and runs the pad just before either, so a
 * press it makes is read in the same frame. Both share press_and_hold, which returns true while
 * there is nothing to finish; false means the pointer came up, and longclick then tells an aim's
 * release from a tap.
 */
#include "shooting/QVNBeginnerInput.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/UiInputSystem.h"
#include "shooting/QVNBeginnerView.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
constexpr const char* kTutorialObject = "TutorialManger";
}

void QVNBeginnerInput::describe(TypeBuilder<QVNBeginnerInput>& t) {
  t.field("model", &QVNBeginnerInput::model).field("ClickDuration", &QVNBeginnerInput::ClickDuration);
}

void QVNBeginnerInput::on_scene_start() {
  longclick = false;
  if (SceneObject* o = runtime().find(kTutorialObject)) tutorialmanager = o->get_component<AimTutorial>();
}

void QVNBeginnerInput::on_frame() {
  SceneObject* tutorial_object = runtime().find(kTutorialObject);
  AimTutorial* tutorial = tutorialmanager.get();
  // An object of that name made after the scene started, or one without a tutorial, still
  // counts by what it carries.
  if (tutorial_object && (!tutorial || &tutorial->object() != tutorial_object)) {
    tutorial = tutorial_object->get_component<AimTutorial>();
    tutorialmanager = tutorial;
  }
  if (tutorial_object && tutorial) {
    if (tutorial->TutorialsStatus() == "InComplete") {
      // Keys and pads aim only in the steps that take aim; in the others they reach the
      // step's buttons.
      if (tutorial->CurrentTutorialType() == "Aim") {
        pad_.update(runtime());
        TutorialInputFunc();
      }
      return;
    }
    runtime().remove(*tutorial_object);
  }
  pad_.update(runtime());
  DefualtInputFunc();
}

bool QVNBeginnerInput::pointer_over_ui() const {
  const InputState& in = runtime().input();
  if (in.pointer_over_ui()) return true;
  const auto& touches = in.touches();
  // Besides the input state's own answer, a first touch that has just begun is tested at its own
  // position.
  if (touches.empty() || touches[0].phase != TouchPhase::began) return false;
  const auto* ui = runtime().system<UiInputSystem>();
  return ui && ui->pointer_over_ui(runtime(), touches[0].screen_position);
}

bool QVNBeginnerInput::press_and_hold() {
  const InputState& in = runtime().input();
  if (in.pointer_went_down()) {
    if (AudioManger* sounds = AudioManger::Instance(runtime())) sounds->PlaySoundTwo("ScreenTouch");
    clicking = true;
    totalDownTime = 0.0f;
  } else if (!clicking) {
    return true;
  }
  if (in.pointer_held()) {
    totalDownTime += 2.0f * static_cast<float>(runtime().delta_time());
    if (totalDownTime >= ClickDuration) {
      // Repeated on each held frame past the threshold, so an aim the model refuses while an arrow
      // is in flight starts once that arrow is done.
      if (model) model->StartAim();
      longclick = true;
    }
    return true;
  }
  return false;
}

void QVNBeginnerInput::tap() {
  // Both flags are cleared even when canAIM blocks the shot; the tap is dropped, not kept for
  // later.
  longclick = false;
  clicking = false;
  if (QVNBeginnerView::canAIM && model) model->TryShoot();
}

void QVNBeginnerInput::DefualtInputFunc() {
  if (pointer_over_ui()) {
    // Empty takes down a shown aim, but clicking and longclick keep their values, so a hold
    // carried off the UI goes on and aims again.
    if (model) model->Empty();
    return;
  }
  if (press_and_hold()) return;
  if (longclick) {
    if (runtime().input().pointer_went_up()) {
      longclick = false;
      if (model) model->StopAim();
      clicking = false;
    }
    return;
  }
  tap();
}

void QVNBeginnerInput::TutorialInputFunc() {
  if (press_and_hold()) return;
  if (longclick) {
    if (runtime().input().pointer_went_up()) {
      longclick = false;
      AimTutorial* tutorial = tutorialmanager.get();
      const bool aim_step = tutorial && tutorial->CurrentTutorialType() == "Aim";
      // Only an aim step that has targets turns the release into a shot.
      if (aim_step && tutorial->ThisNoOfTargets() >= 1) {
        if (model) model->StopAim();
      } else {
        if (model) model->Empty();
        // A step without targets is passed by holding and releasing.
        if (aim_step) tutorial->NextStep();
      }
      clicking = false;
    }
    return;
  }
  tap();
}

}  // namespace qv::game
