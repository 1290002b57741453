/*
 * Reads the two stored switches and applies the music one to the main camera's speaker.
 */
#include "sound/MusicRule.h"

#include "platform/audio/Speaker.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

bool sound_on(const Runtime& rt) { return rt.has_prefs() && rt.prefs().get_text("SOUND") == "ON"; }

bool music_on(const Runtime& rt) { return rt.has_prefs() && rt.prefs().get_text("MUSIC") == "ON"; }

void set_music_playing(Runtime& rt, bool on) {
  Speaker* music = Speaker::main_camera_speaker(rt);
  if (!music) return;
  if (on) {
    // A speaker that is already playing is left alone, so applying the rule twice does not call
    // play again.
    if (!music->is_playing()) music->play();
  } else {
    music->stop();
  }
}

void apply_music_rule(Runtime& rt) { set_music_playing(rt, music_on(rt)); }

}  // namespace qv::game
