#include "menus/PlayerSettings.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {

bool setting_on(const Runtime& rt, const char* key) { return rt.has_prefs() && rt.prefs().get_text(key) == "ON"; }

int volume_percent(const Runtime& rt, const char* key) {
  if (!rt.has_prefs() || !rt.prefs().has_key(key)) return 100;
  // A text there (a hand-edited store) is no volume: the game plays at full volume rather than
  // read it as silence.
  constexpr std::string_view kNotText = "\x1f";
  if (rt.prefs().get_text(key, kNotText) != kNotText) return 100;
  return std::clamp(rt.prefs().get_int(key), 0, 100);
}

bool reduced_motion(const Runtime& rt) { return setting_on(rt, kReducedMotionKey); }

void apply_volumes(Runtime& rt) {
  if (AudioSystem* audio = rt.system<AudioSystem>())
    audio->set_mix(static_cast<float>(volume_percent(rt, kSfxVolumeKey)) / 100.0f, static_cast<float>(volume_percent(rt, kMusicVolumeKey)) / 100.0f);
}

}  // namespace qv::game
