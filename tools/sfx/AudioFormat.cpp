/*
 * Converts seconds to a whole sample count; 0.1 s gives 4410.
 */
#include "sfx/AudioFormat.h"

#include <cmath>

namespace qv::sfx {

long samples_for(double seconds) { return static_cast<long>(std::floor(seconds * kSampleRate + 0.5)); }

}  // namespace qv::sfx
