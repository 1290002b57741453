/*
 * Plays the linked speaker each time the component is enabled, if the sound switch is on, and logs
 * when no speaker is set.
 */
#include "menus/PlaySound.h"

#include "menus/AudioManger.h"
#include "platform/audio/Speaker.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

void PlaySound::on_enable() {
  if (!AudioManger::sound_switch_on(runtime())) return;
  if (Speaker* s = audio.get()) s->play();
  else log("PlaySound on \"" + object().path() + "\": audio is not set, so nothing plays");
}

}  // namespace qv::game
