/*
 * Switches one object active or inactive from a button, after asking for the click sound. Show and
 * Hide pick their target the same way, so a pair of buttons linked to one panel opens and closes
 * it.
 */
#include "menus/PanelToggle.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "sound/AudioManger.h"

namespace qv::game {

void PanelToggle::describe(TypeBuilder<PanelToggle>& t) {
  t.field("panel", &PanelToggle::panel).method("Show", &PanelToggle::Show).method("Hide", &PanelToggle::Hide);
}

void PanelToggle::Show() {
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  (panel ? *panel.get() : object()).set_active(true);
}

void PanelToggle::Hide() {
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  (panel ? *panel.get() : object()).set_active(false);
}

}  // namespace qv::game
