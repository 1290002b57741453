#pragma once
// Wall-clock time for the few things that follow the calendar (reminders). Game time is
// separate and lives in the runtime; nothing reads the system clock except SystemClock.

#include <chrono>
#include <cstdint>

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

}  // namespace qv
