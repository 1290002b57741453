#pragma once
// The debug log: the game's diagnostic lines, each stamped with the game time it was written at.
// Lines go to stderr unless silenced, and are kept for the headless report.
// Values registered as secret are masked in every line before it is stored or printed.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct LogLine {
  double time = 0.0;
  std::string text;
};

class DebugLog {
 public:
  void write(std::string_view text);
  // Where the time stamps come from; the runtime points this at its game clock.
  void set_time_source(const double* game_time) { time_ = game_time; }
  void set_echo(bool to_stderr) { echo_ = to_stderr; }
  bool echo() const { return echo_; }
  // Any later line containing this value shows "***" in its place. Empty values are ignored.
  void add_secret(std::string value);
  std::string redact(std::string_view text) const;

  const std::vector<LogLine>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  const double* time_ = nullptr;
  bool echo_ = true;
  std::vector<std::string> secrets_;
  std::vector<LogLine> lines_;
};

}  // namespace qv
