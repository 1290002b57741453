#pragma once
// The settings a desktop player expects, beside the sound and music switches: fullscreen,
// reduced motion and the aim guide (switches showing `on` or `off`), and the effects and music
// volumes (in steps of 10 percent, shown as "80%"). Each is stored at once (PlayerSettings.h
// names the keys) and takes effect at once: the window follows the fullscreen switch, the sound
// its volumes. Every button clicks "MenuClick" first, as the sound and music switches do.
//
// Hooks: on_scene_start shows the stored values; on_frame keeps the fullscreen switch true to
// the window (F11 may change it while the panel is open).

#include "menus/PlayerSettings.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"

namespace qv::game {

class DesktopSettings : public Component {
 public:
  Ref<UiPicture> fullscreenToggle;
  Ref<UiPicture> reducedMotionToggle;
  Ref<UiPicture> aimGuideToggle;
  Ref<TextLabel> sfxVolumeText;
  Ref<TextLabel> musicVolumeText;
  SpriteRef on;
  SpriteRef off;

  static void describe(TypeBuilder<DesktopSettings>& t);

  void on_scene_start() override { show(); }
  void on_frame() override;

  void Fullscreen();
  void ReducedMotion();
  void AimGuide();
  void SfxLouder() { step(kSfxVolumeKey, +1); }
  void SfxSofter() { step(kSfxVolumeKey, -1); }
  void MusicLouder() { step(kMusicVolumeKey, +1); }
  void MusicSofter() { step(kMusicVolumeKey, -1); }

 private:
  void click();
  void flip(const char* key);
  void step(const char* key, int direction);
  void show();
  bool shown_fullscreen_ = false;
};

}  // namespace qv::game
