#pragma once
// Wall-clock time for the few things that follow the calendar (reminders). Game time is
// separate and lives in the runtime; nothing reads the system clock except SystemClock.

#include <chrono>
#include <cstdint>
#include <random>

namespace qv {

class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  virtual ~WallClock() = default;
  virtual time_point now() const = 0;
};

class SystemClock final : public WallClock {
 public:
  time_point now() const override { return std::chrono::system_clock::now(); }
};

// A clock that only moves when told to; for tests and the headless runner.
class ManualClock final : public WallClock {
 public:
  explicit ManualClock(time_point start = time_point{}) : now_(start) {}
  time_point now() const override { return now_; }
  void set(time_point t) { now_ = t; }
  void advance(std::chrono::milliseconds d) { now_ += d; }

 private:
  time_point now_;
};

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
