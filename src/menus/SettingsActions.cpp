/*
 * Keeps the sound and music switches, their stored "ON" or "OFF" texts and the playing music in
 * step. on_scene_start brings the pictures in line with the store, and Sound and Music then flip
 * picture and store together.
 */
#include "menus/SettingsActions.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "sound/AudioManger.h"
#include "sound/MusicRule.h"

namespace qv::game {

namespace {
void show(const Ref<UiPicture>& toggle, const SpriteRef& sprite) {
  if (UiPicture* p = toggle.get()) p->sprite = sprite;
}
// An unset toggle shows neither sprite, so the answer is false.
bool shows(const Ref<UiPicture>& toggle, const SpriteRef& sprite) {
  const UiPicture* p = toggle.get();
  return p && p->sprite == sprite;
}
}  // namespace

void SettingsActions::describe(TypeBuilder<SettingsActions>& t) {
  t.field("musicAction", &SettingsActions::musicAction)
      .field("SoundAction", &SettingsActions::SoundAction)
      .field("on", &SettingsActions::on)
      .field("off", &SettingsActions::off)
      .method("Sound", &SettingsActions::Sound)
      .method("Music", &SettingsActions::Music);
}

void SettingsActions::on_scene_start() {
  if (!runtime().has_prefs()) return;
  PreferenceStore& prefs = runtime().prefs();
  // One empty value is enough to set both keys to "ON", whatever the other one held.
  if (prefs.get_text("MUSIC").empty() || prefs.get_text("SOUND").empty()) {
    prefs.set_text("MUSIC", "ON");
    prefs.set_text("SOUND", "ON");
  }
  show(SoundAction, sound_on(runtime()) ? on : off);
  const bool music = music_on(runtime());
  set_music_playing(runtime(), music);
  show(musicAction, music ? on : off);
}

void SettingsActions::Sound() {
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  if (!runtime().has_prefs()) return;
  // The picture, not the stored text, decides the direction of the flip, so on_scene_start must
  // have set it first.
  if (shows(SoundAction, on)) {
    runtime().prefs().set_text("SOUND", "OFF");
    show(SoundAction, off);
  } else {
    runtime().prefs().set_text("SOUND", "ON");
    show(SoundAction, on);
  }
}

void SettingsActions::Music() {
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
  if (!runtime().has_prefs()) return;
  if (shows(musicAction, on)) {
    runtime().prefs().set_text("MUSIC", "OFF");
    show(musicAction, off);
    // Music has to be stopped or started here as well, since storing the text alone changes only
    // the setting.
    set_music_playing(runtime(), false);
  } else {
    runtime().prefs().set_text("MUSIC", "ON");
    show(musicAction, on);
    set_music_playing(runtime(), true);
  }
}

}  // namespace qv::game
