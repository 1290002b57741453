#pragma once
// The synthesiser's only source of randomness: a SplitMix64 generator seeded from the recipe.
// Defined here bit for bit (no std distributions, whose output is up to each library), so a
// seeded recipe makes the same noise on every machine.

#include <cstdint>

namespace qv::sfx {

class NoiseSource {
 public:
  explicit NoiseSource(uint64_t seed) : state_(seed) {}

  uint64_t next_u64() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [-1, 1), from the top 53 bits so the conversion is exact.
  double next_bipolar() {
    const double unit = static_cast<double>(next_u64() >> 11) * (1.0 / 9007199254740992.0);
    return unit * 2.0 - 1.0;
  }

 private:
  uint64_t state_;
};

}  // namespace qv::sfx
