/*
 * Plays the clip of one speaker on showing or on request, checking the sound switch before looking
 * the speaker up.
 */
#include "sound/PlaySound.h"

#include "sound/AudioManger.h"
#include "platform/audio/Speaker.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"
#include "sound/MusicRule.h"

namespace qv::game {

void PlaySound::on_enable() {
  if (!on_show || !sound_on(runtime())) return;
  if (Speaker* s = audio.get()) s->play();
  else log("PlaySound on \"" + object().path() + "\": audio is not set, so nothing plays");
}

void PlaySound::Play() {
  if (!sound_on(runtime())) return;
  // The clip is the speaker's own, so a change of clip there changes what Play sounds.
  if (Speaker* s = audio.get()) s->play_once(s->clip);
  else log("PlaySound on \"" + object().path() + "\": audio is not set, so nothing plays");
}

}  // namespace qv::game
