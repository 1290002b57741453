#include "sfx/DetMath.h"

#include <cmath>

namespace qv::sfx {

namespace {
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kTwoPi = 6.28318530717958647692;
}  // namespace

double det_exp2(double x) {
  // Far outside any useful range: saturate instead of overflowing into inf/0 surprises.
  if (x > 1000.0) x = 1000.0;
  if (x < -1000.0) x = -1000.0;
  const double whole = std::floor(x);
  const double y = (x - whole) * kLn2;  // in [0, ln 2)
  // Taylor series of e^y; 18 terms reach double precision for y < 0.7.
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k <= 18; ++k) {
    term = term * y / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(whole));
}

double det_sin_turns(double turns) {
  double t = turns - std::floor(turns + 0.5);  // [-0.5, 0.5)
  if (t > 0.25) t = 0.5 - t;
  if (t < -0.25) t = -0.5 - t;  // now [-0.25, 0.25], sin is odd and symmetric about 0.25
  const double x = t * kTwoPi;
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int k = 1; k <= 10; ++k) {
    term = -term * x2 / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

double note_frequency(double midi_note) { return 440.0 * det_exp2((midi_note - 69.0) / 12.0); }

}  // namespace qv::sfx
