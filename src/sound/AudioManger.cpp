/*
 * Turns sound keys into one-shot plays on four speakers. A caller gets the shared player from
 * Instance and calls one of the four play operations; each checks the sound switch first, then
 * hands a speaker and a clip to play, which either starts the clip or reports the unset field. The
 * class-wide cache is the state callers share, and Instance searches the objects again when the
 * cached player is gone, belongs to another runtime or is about to be removed.
 */
#include "sound/AudioManger.h"

#include <algorithm>

#include "platform/audio/Speaker.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/PreferenceStore.h"
#include "sound/MusicRule.h"

namespace qv::game {

void AudioManger::describe(TypeBuilder<AudioManger>& t) {
  t.field("_AudioSource", &AudioManger::_AudioSource)
      .field("_AudioSource2", &AudioManger::_AudioSource2)
      .field("_AudioSource3", &AudioManger::_AudioSource3)
      .field("_AudioSource4", &AudioManger::_AudioSource4)
      .field("GrulkLough", &AudioManger::GrulkLough)
      .field("Die", &AudioManger::Die)
      .field("AutoShootDie", &AudioManger::AutoShootDie)
      .field("ScreenTouch", &AudioManger::ScreenTouch)
      .field("Blast", &AudioManger::Blast)
      .field("Stone", &AudioManger::Stone)
      .field("menuclick", &AudioManger::menuclick)
      .field("buyclick", &AudioManger::buyclick)
      .method("PlaySound", &AudioManger::PlaySound)
      .method("PlaySoundTwo", &AudioManger::PlaySoundTwo)
      .method("PlaySoundThird", &AudioManger::PlaySoundThird)
      .method("PlaySoundFourth", &AudioManger::PlaySoundFourth);
}

AudioManger* AudioManger::Instance(const Runtime& rt) {
  // The cache is class-wide, so a player of another runtime (a test's earlier session) must not
  // answer for this one.
  if (AudioManger* cached = _Instance.get(); cached && &cached->runtime() == &rt && !cached->object().removal_pending())
    return cached;
  AudioManger* found = nullptr;
  rt.for_each_object([&](SceneObject& o) {
    // The walk goes on after a match, so this test makes the remaining visits return at once and
    // the first match stands.
    if (found || !o.active_in_hierarchy() || o.removal_pending()) return;
    // A disabled player is passed over, so a later enabled one on the same object can still be
    // chosen.
    for (auto* c : o.get_components<AudioManger>())
      if (c->enabled()) {
        found = c;
        return;
      }
  });
  // A failed search stores null, which makes the next call search again.
  _Instance = found;
  return found;
}

void AudioManger::play(const Ref<Speaker>& source, const char* source_field, const ClipRef& clip, const char* clip_field) {
  Speaker* speaker = source.get();
  if (!speaker || clip.empty()) {
    // The speaker is named first when both are unset. The field name is also the log key, so an
    // unset Die and an unset Stone are each reported once.
    const std::string what = std::string(speaker ? clip_field : source_field);
    log_once(what, "AudioManger on \"" + object().path() + "\": " + what + " is not set, so its sound stays silent");
    return;
  }
  speaker->play_once(clip);
}

void AudioManger::PlaySound(const std::string& audio) {
  if (!sound_on(runtime())) return;
  // For example, "MenuClick" plays the clip in menuclick, while "menuclick" matches no branch and
  // stays silent without a log line.
  if (audio == "GrulkLough") play(_AudioSource, "_AudioSource", GrulkLough, "GrulkLough");
  else if (audio == "Die") play(_AudioSource, "_AudioSource", Die, "Die");
  else if (audio == "AutoShootDie") play(_AudioSource, "_AudioSource", AutoShootDie, "AutoShootDie");
  else if (audio == "MenuClick") play(_AudioSource, "_AudioSource", menuclick, "menuclick");
  else if (audio == "BuyClick") play(_AudioSource, "_AudioSource", buyclick, "buyclick");
}

void AudioManger::PlaySoundTwo(const std::string& audio) {
  if (!sound_on(runtime())) return;
  if (audio == "ScreenTouch") play(_AudioSource2, "_AudioSource2", ScreenTouch, "ScreenTouch");
}

void AudioManger::PlaySoundThird(const std::string& /*audio*/) {
  if (!sound_on(runtime())) return;
  play(_AudioSource3, "_AudioSource3", Blast, "Blast");
}

void AudioManger::PlaySoundFourth() {
  if (!sound_on(runtime())) return;
  play(_AudioSource4, "_AudioSource4", Stone, "Stone");
}

}  // namespace qv::game
