#pragma once

#include <cstdint>
#include <random>

namespace qv {

// The game's one source of randomness, seeded by the runtime so a run can be replayed.
class Random {
 public:
  explicit Random(uint64_t seed = 0x51u) : engine_(seed) {}
  void reseed(uint64_t seed) { engine_.seed(seed); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
  int range(int lo, int hi_inclusive) { return std::uniform_int_distribution<int>(lo, hi_inclusive)(engine_); }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace qv
