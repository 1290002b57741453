#pragma once
// The aim input: reads the primary pointer every frame, tells a tap from a long press and calls
// the aim model. While the tutorial (object "TutorialManger") is incomplete it follows the
// tutorial's current step: only "Aim" steps take input.
//
// Keys and gamepads aim through the same pointer (PadAim), driven in the frame step before the
// pointer is read, whenever the input takes aim.
//
// Hooks: on_scene_start takes the tutorial; on_frame does the dispatch. The model's operations
// raise events whose handlers (the view, the hero controller's ShootBullet) run inside this
// frame step, so a shot is spawned in the frame of the release. The frame step may remove the
// tutorial object once the tutorial is complete.

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "shooting/AimTutorial.h"
#include "shooting/PadAim.h"
#include "shooting/QVNBeginnerModel.h"

namespace qv::game {

class QVNBeginnerInput : public Component {
 public:
  Ref<QVNBeginnerModel> model;
  // The hold threshold. The hold timer runs at twice game time, so 0.5 is reached after 0.25 s.
  float ClickDuration = 0.5f;
  bool clicking = false;
  float totalDownTime = 0.0f;
  bool longclick = false;
  Ref<AimTutorial> tutorialmanager;

  static void describe(TypeBuilder<QVNBeginnerInput>& t);

  void DefualtInputFunc();
  void TutorialInputFunc();

  void on_scene_start() override;
  void on_frame() override;
  void on_remove() override { pad_.let_go(runtime()); }

 private:
  // Steps 2 to 4 of both inputs: the press, and the hold. True when the frame is done.
  bool press_and_hold();
  // Either input's release of a tap.
  void tap();
  bool pointer_over_ui() const;
  PadAim pad_;  // keys and pads move the pointer this reads
};

}  // namespace qv::game
