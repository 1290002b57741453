#pragma once
// What the game needs to know about a sound file without playing it: how long it lasts. Read
// from the WAV header (PCM or float, any channel count) or from an Ogg Vorbis stream's first
// and last pages. Never throws; a file it cannot make sense of gives an error naming the file.

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

struct ClipFacts {
  double seconds = 0.0;
  int sample_rate = 0;
  int channels = 0;
};

struct ClipReading {
  std::optional<ClipFacts> facts;
  std::string error;  // set when facts is empty: "sounds/x.wav: no \"data\" chunk"
};

ClipReading read_clip_facts(const std::filesystem::path& file);

}  // namespace qv
