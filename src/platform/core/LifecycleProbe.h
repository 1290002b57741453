#pragma once
// A component that writes its lifecycle to the debug log: the engine's demo scene uses it to
// show creation order, scene-start order, named tasks and removal at the end of the frame.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class LifecycleProbe : public Component {
 public:
  std::string label = "probe";
  float tick_every = 0.0f;   // seconds between ticks of the "tick" task; 0: no task
  int ticks = 3;
  float stop_ticking_at = -1.0f;  // game time at which the "tick" task is stopped by name
  float remove_at = -1.0f;        // game time at which the object asks for its removal

  static void describe(TypeBuilder<LifecycleProbe>& t) {
    t.field("label", &LifecycleProbe::label)
        .field("tick_every", &LifecycleProbe::tick_every)
        .field("ticks", &LifecycleProbe::ticks)
        .field("stop_ticking_at", &LifecycleProbe::stop_ticking_at)
        .field("remove_at", &LifecycleProbe::remove_at)
        .method("StopTicking", &LifecycleProbe::StopTicking);
  }

  void StopTicking();

  void on_create() override;
  void on_scene_start() override;
  void on_frame() override;
  void on_remove() override;

 private:
  Task tick(float every, int count);
  bool first_frame_ = true;
  bool removal_asked_ = false;
  bool stopped_ = false;
};

}  // namespace qv
