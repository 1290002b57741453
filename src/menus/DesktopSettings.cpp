#include "menus/DesktopSettings.h"

#include <algorithm>

#include "menus/PlayerSettings.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/DisplayMode.h"
#include "platform/store/PreferenceStore.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
void show_switch(const Ref<UiPicture>& toggle, bool on_now, const SpriteRef& on, const SpriteRef& off) {
  if (UiPicture* p = toggle.get()) p->sprite = on_now ? on : off;
}
void show_volume(const Ref<TextLabel>& label, int percent) {
  if (TextLabel* l = label.get()) l->text = std::to_string(percent) + "%";
}
}  // namespace

void DesktopSettings::describe(TypeBuilder<DesktopSettings>& t) {
  t.field("fullscreenToggle", &DesktopSettings::fullscreenToggle)
      .field("reducedMotionToggle", &DesktopSettings::reducedMotionToggle)
      .field("aimGuideToggle", &DesktopSettings::aimGuideToggle)
      .field("sfxVolumeText", &DesktopSettings::sfxVolumeText)
      .field("musicVolumeText", &DesktopSettings::musicVolumeText)
      .field("on", &DesktopSettings::on)
      .field("off", &DesktopSettings::off)
      .method("Fullscreen", &DesktopSettings::Fullscreen)
      .method("ReducedMotion", &DesktopSettings::ReducedMotion)
      .method("AimGuide", &DesktopSettings::AimGuide)
      .method("SfxLouder", &DesktopSettings::SfxLouder)
      .method("SfxSofter", &DesktopSettings::SfxSofter)
      .method("MusicLouder", &DesktopSettings::MusicLouder)
      .method("MusicSofter", &DesktopSettings::MusicSofter);
}

void DesktopSettings::click() {
  if (AudioManger* audio = AudioManger::Instance(runtime())) audio->PlaySound("MenuClick");
}

void DesktopSettings::show() {
  const DisplayMode* display = runtime().system<DisplayMode>();
  shown_fullscreen_ = display ? display->fullscreen() : setting_on(runtime(), kFullscreenKey);
  show_switch(fullscreenToggle, shown_fullscreen_, on, off);
  show_switch(reducedMotionToggle, setting_on(runtime(), kReducedMotionKey), on, off);
  show_switch(aimGuideToggle, setting_on(runtime(), kAimGuideKey), on, off);
  show_volume(sfxVolumeText, volume_percent(runtime(), kSfxVolumeKey));
  show_volume(musicVolumeText, volume_percent(runtime(), kMusicVolumeKey));
}

void DesktopSettings::on_frame() {
  if (const DisplayMode* display = runtime().system<DisplayMode>(); display && display->fullscreen() != shown_fullscreen_) show();
}

void DesktopSettings::flip(const char* key) {
  click();
  if (!runtime().has_prefs()) return;
  runtime().prefs().set_text(key, setting_on(runtime(), key) ? "OFF" : "ON");
  show();
}

void DesktopSettings::Fullscreen() {
  click();
  DisplayMode* display = runtime().system<DisplayMode>();
  const bool now = !(display ? display->fullscreen() : setting_on(runtime(), kFullscreenKey));
  if (runtime().has_prefs()) runtime().prefs().set_text(kFullscreenKey, now ? "ON" : "OFF");
  if (display) display->request_fullscreen(now);
  show();
}

void DesktopSettings::ReducedMotion() { flip(kReducedMotionKey); }
void DesktopSettings::AimGuide() { flip(kAimGuideKey); }

void DesktopSettings::step(const char* key, int direction) {
  click();
  if (!runtime().has_prefs()) return;
  // Back onto the steps first, so a value a file left between them moves to a neighbour.
  const int now = volume_percent(runtime(), key);
  const int next = std::clamp(direction > 0 ? (now / kVolumeStep + 1) * kVolumeStep : ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep, 0, 100);
  runtime().prefs().set_int(key, next);
  apply_volumes(runtime());
  show();
}

}  // namespace qv::game
