#pragma once
// The desktop player's settings, kept in the preference store, and where they take effect:
//   "FULLSCREEN"      "ON"/"OFF"   the window fills the screen; F11 and Alt+Enter write it too
//   "REDUCED_MOTION"  "ON"/"OFF"   no map shake (and animations kept short where they honour it)
//   "AIM_GUIDE"       "ON"/"OFF"   a guide drawn along the aim; off until switched on
//   "SFX_VOLUME"      int 0-100    sound effects, in percent; 100 until set
//   "MUSIC_VOLUME"    int 0-100    music, in percent; 100 until set
// A switch is on only when it reads exactly "ON"; a volume out of range counts as the nearest
// end, one of another kind as unset.

#include "platform/core/EngineSystem.h"

namespace qv {
class Runtime;
}

namespace qv::game {

inline constexpr const char* kFullscreenKey = "FULLSCREEN";
inline constexpr const char* kReducedMotionKey = "REDUCED_MOTION";
inline constexpr const char* kAimGuideKey = "AIM_GUIDE";
inline constexpr const char* kSfxVolumeKey = "SFX_VOLUME";
inline constexpr const char* kMusicVolumeKey = "MUSIC_VOLUME";
inline constexpr int kVolumeStep = 10;

bool setting_on(const Runtime& rt, const char* key);
int volume_percent(const Runtime& rt, const char* key);
bool reduced_motion(const Runtime& rt);

// Puts the stored volumes on the sound.
void apply_volumes(Runtime& rt);

// Applies the stored volumes whenever a scene loads, so every scene plays at the player's mix.
class PlayerSettingsSystem final : public EngineSystem {
 public:
  void scene_loaded(Runtime& rt, const nlohmann::json&) override { apply_volumes(rt); }
};

}  // namespace qv::game
