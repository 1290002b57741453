#pragma once
// Level figures of a rendered clip, in full-scale units (1.0 = the 16-bit limit). The tool prints
// them with --stats and the tests hold the shipped clips to limits on them.

#include "sfx/Clip.h"

namespace qv::sfx {

struct ClipStats {
  double seconds = 0.0;
  double peak = 0.0;        // largest |sample|
  double rms = 0.0;
  double dc = 0.0;          // mean sample; near 0 for a clean clip
  double first = 0.0;       // |first sample|
  double last = 0.0;        // |last sample|
  double seam = 0.0;        // |last - first|: the jump heard where a loop wraps
  double largest_step = 0.0;  // largest jump between neighbouring samples

  static ClipStats of(const Clip& clip);
};

}  // namespace qv::sfx
