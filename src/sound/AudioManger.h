#pragma once
// The shared sound player: everything in the game asks it for a sound by its key ("Die",
// "GrulkLough", "MenuClick", ...). It plays each as a one-shot on one of its four speakers, only
// while the stored switch "SOUND" reads exactly "ON" at the moment of the call. One per scene
// that has sounds; reached through Instance().
//
// Every play operation may be called from any hook; none stops or queues anything, so two
// requests in one frame sound as two overlapping copies.

#include <string>
#include <vector>

#include "platform/audio/Speaker.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class ClassWideKeeper;

class AudioManger : public Component {
 public:
  Ref<Speaker> _AudioSource;   // enemies, deaths and buttons
  Ref<Speaker> _AudioSource2;  // the screen touch
  Ref<Speaker> _AudioSource3;  // the blast
  Ref<Speaker> _AudioSource4;  // the stone impact
  ClipRef GrulkLough;
  ClipRef Die;
  ClipRef AutoShootDie;
  ClipRef ScreenTouch;
  ClipRef Blast;
  ClipRef Stone;
  ClipRef menuclick;
  ClipRef buyclick;

  static void describe(TypeBuilder<AudioManger>& t);

  // The cached sound player while its object lives in `rt`; otherwise the first active one in
  // the loaded scenes, which is then cached. Null when no sound player is loaded: callers skip
  // their sound and carry on.
  static AudioManger* Instance(const Runtime& rt);

  // "GrulkLough", "Die", "AutoShootDie", "MenuClick", "BuyClick" on the first speaker; any other
  // key plays nothing. Keys are exact and case-sensitive.
  void PlaySound(const std::string& audio);
  // "ScreenTouch" on the second speaker; any other key ("ReleaseArrow" among them) plays nothing.
  void PlaySoundTwo(const std::string& audio);
  // The blast on the third speaker, whatever the key.
  void PlaySoundThird(const std::string& audio);
  // The stone impact on the fourth speaker.
  void PlaySoundFourth();

 private:
  static inline Ref<AudioManger> _Instance;
  friend class ClassWideKeeper;  // a replay in the same process puts the game's own back
  // Plays `clip` once over whatever `source` plays. A source or clip the content left unset is
  // a content fault: logged once per key, nothing plays.
  void play(const Ref<Speaker>& source, const char* source_field, const ClipRef& clip, const char* clip_field);
};

}  // namespace qv::game
