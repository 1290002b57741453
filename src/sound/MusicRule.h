#pragma once
// The player's two switches. The sound switch: every sound effect of the game plays only while
// "SOUND" reads exactly "ON" at the moment it would play, whoever plays it. The music rule: a
// scene's music is the speaker on its main camera; when the scene starts, the component in
// charge plays it when "MUSIC" reads exactly "ON" and stops it otherwise.

namespace qv {
class Runtime;
}

namespace qv::game {

// Whether "SOUND" is exactly "ON" (no store counts as off).
bool sound_on(const Runtime& rt);
// Whether "MUSIC" is exactly "ON" (no store counts as off).
bool music_on(const Runtime& rt);
// Plays or stops the main camera's speaker; a scene without one has no music to follow.
void set_music_playing(Runtime& rt, bool on);
// set_music_playing(rt, music_on(rt)).
void apply_music_rule(Runtime& rt);

}  // namespace qv::game
