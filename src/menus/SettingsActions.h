#pragma once
// The settings panel's sound and music toggles. On the first run it writes both switches "ON";
// each toggle flips from the picture it shows (not from the stored value) and stores the result.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/UiPicture.h"

namespace qv::game {

class SettingsActions : public Component {
 public:
  Ref<UiPicture> musicAction;
  Ref<UiPicture> SoundAction;
  SpriteRef on;
  SpriteRef off;

  static void describe(TypeBuilder<SettingsActions>& t);

  // Scene start: the first-run repair, both pictures, and the music from "MUSIC".
  void on_scene_start() override;

  // Button handlers. The click comes first, so it follows the old "SOUND".
  void Sound();
  void Music();
};

}  // namespace qv::game
