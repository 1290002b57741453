#pragma once
// How the shooting components write angles into their log lines, the same in both bows.

#include <cmath>
#include <sstream>
#include <string>

namespace qv::game {

// The z angle as the transform reports it, 0 to 360.
inline float z_angle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a;
}

// A number as a stream prints it (up to six significant digits).
inline std::string decimal(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace qv::game
