#pragma once
// A rendered clip, ready to be written as WAV.

#include <cstdint>
#include <vector>

namespace qv::sfx {

struct Clip {
  std::vector<int16_t> samples;  // mono, kSampleRate per second
  bool loop = false;             // made to repeat seamlessly (no fades at its ends)
  long clipped = 0;              // samples that went past full scale and were limited
};

}  // namespace qv::sfx
