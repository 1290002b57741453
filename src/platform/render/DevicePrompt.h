#pragma once
// A label that speaks to the hands the player is using: it shows `pointer`, `keyboard` or
// `gamepad` (its TextLabel's text, on the same object) for the device used last, switching the
// moment the player picks up another one. An empty wording shows nothing on that device (a
// hint about focus keys is no use to a mouse).
//
// Hooks: on_enable and on_frame write the label.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class DevicePrompt : public Component {
 public:
  std::string pointer, keyboard, gamepad;

  static void describe(TypeBuilder<DevicePrompt>& t) {
    t.field("pointer", &DevicePrompt::pointer).field("keyboard", &DevicePrompt::keyboard).field("gamepad", &DevicePrompt::gamepad);
  }

  void on_enable() override { show(); }
  void on_frame() override { show(); }

 private:
  void show();
  bool warned_ = false;
};

}  // namespace qv
