#pragma once
// The one output format of the synthesiser: 16-bit mono PCM at 44.1 kHz.

namespace qv::sfx {

inline constexpr int kSampleRate = 44100;

// Each output sample is the average of this many synthesis ticks, which tames the aliasing of
// square and noise waves and keeps the resonant filter stable up to high cutoffs.
inline constexpr int kOversample = 4;

// Samples in `seconds`, rounded to the nearest sample.
long samples_for(double seconds);

}  // namespace qv::sfx
