/*
 * Writes the wording for the last used device into the object's TextLabel; a missing label is
 * logged once per component.
 */
#include "platform/render/DevicePrompt.h"

#include "platform/core/Runtime.h"
#include "platform/render/TextLabel.h"

namespace qv {

void DevicePrompt::show() {
  TextLabel* label = object().get_component<TextLabel>();
  if (!label) {
    if (!warned_) log("DevicePrompt on " + object().path() + ": the object has no TextLabel to write");
    warned_ = true;
    return;
  }
  const InputDevice d = runtime().input().last_device();
  // Any device other than keyboard or gamepad gets the pointer wording.
  const std::string& words = d == InputDevice::keyboard ? keyboard : d == InputDevice::gamepad ? gamepad : pointer;
  if (label->text != words) label->text = words;
}

}  // namespace qv
