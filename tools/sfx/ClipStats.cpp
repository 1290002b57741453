/*
 * Measures a finished clip in one pass, gathering sums and maxima, then derives the averages and
 * end figures from them.
 */
#include "sfx/ClipStats.h"

#include <algorithm>
#include <cmath>

#include "sfx/AudioFormat.h"

namespace qv::sfx {

ClipStats ClipStats::of(const Clip& clip) {
  ClipStats s;
  const auto& v = clip.samples;
  // An empty clip keeps its zero defaults; front(), back() and the division by n below need a
  // sample.
  if (v.empty()) return s;
  // -32768 maps to exactly -1.0.
  constexpr double kFull = 32768.0;
  double sum = 0.0;
  double squares = 0.0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double x = v[i] / kFull;
    sum += x;
    squares += x * x;
    s.peak = std::max(s.peak, std::fabs(x));
    if (i > 0) s.largest_step = std::max(s.largest_step, std::fabs(x - v[i - 1] / kFull));
  }
  const double n = static_cast<double>(v.size());
  s.seconds = n / kSampleRate;
  s.dc = sum / n;
  s.rms = std::sqrt(squares / n);
  s.first = std::fabs(v.front() / kFull);
  s.last = std::fabs(v.back() / kFull);
  s.seam = std::fabs((v.back() - v.front()) / kFull);
  return s;
}

}  // namespace qv::sfx
