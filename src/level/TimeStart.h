#pragma once
// The level's start countdown: "5" to "1", then "GO!", then the countdown hides itself and
// releases the bow by clearing GameEnd of the level controller, 5.5 s after the scene started
// with the default clock of 6 s.

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"

namespace qv::game {

class TimeStart : public Component {
 public:
  Ref<TextLabel> textTime;
  float temps = 6.0f;
  bool TimeInprogress = true;

  static void describe(TypeBuilder<TimeStart>& t);

  // Every frame while the countdown runs: counts game time down and shows it; starts EndTime
  // once the clock reaches 1. Touches only its own label and task.
  void on_frame() override;

 private:
  // Holds "GO!" for 0.5 s, then hides the countdown and lets the player shoot.
  Task EndTime();
};

}  // namespace qv::game
