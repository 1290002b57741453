#pragma once
// A short piece of music: named instruments play note patterns on a step grid.
// Used for the music loop and for jingles; with `loop` set, notes that ring past the end are
// folded back onto the start, so the clip repeats without a seam.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sfx/EffectRecipe.h"

namespace qv::sfx {

struct SequenceNote {
  int step = 0;          // first step of the note
  int length = 1;        // steps it is held
  double midi_note = 0;  // ignored when `own_pitch`
  bool own_pitch = false;  // "x": the instrument's own frequency (drums)
};

struct SequenceTrack {
  std::string instrument;
  double volume = 1.0;
  double transpose = 0.0;  // semitones
  int steps = 0;           // pattern length; the pattern repeats to fill the piece
  std::vector<SequenceNote> notes;
};

struct SequenceRecipe {
  double tempo = 120.0;  // beats per minute
  int beats_per_bar = 4;
  int steps_per_beat = 4;
  int bars = 1;
  bool loop = false;
  double volume = 1.0;
  uint64_t seed = 1;
  std::map<std::string, EffectRecipe> instruments;
  std::vector<SequenceTrack> tracks;

  int total_steps() const { return bars * beats_per_bar * steps_per_beat; }
  double step_seconds() const { return 60.0 / (tempo * steps_per_beat); }
};

}  // namespace qv::sfx
