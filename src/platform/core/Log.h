#pragma once
// The debug log: the game's diagnostic lines, each stamped with the game time it was written at.
// Lines go to stderr unless silenced, to the sink when one is set (a player's log file), and are
// kept for the headless report. Errors are lines the player must see: they reach stderr even
// when ordinary lines do not, unless errors are silenced too.
// Values registered as secret are masked in every line before it is stored or printed.

#include <functional>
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
  // A line that reports a real failure (a store that cannot be saved, a file that cannot be read).
  void error(std::string_view text);
  // Where the time stamps come from; the runtime points this at its game clock.
  void set_time_source(const double* game_time) { time_ = game_time; }
  void set_echo(bool to_stderr) { echo_ = to_stderr; }
  bool echo() const { return echo_; }
  void set_echo_errors(bool to_stderr) { echo_errors_ = to_stderr; }
  // Every line from now on also goes here (with its time stamp), after masking.
  void set_sink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }
  // Any later line containing this value shows "***" in its place. Empty values are ignored.
  void add_secret(std::string value);
  std::string redact(std::string_view text) const;

  const std::vector<LogLine>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  const double* time_ = nullptr;
  void add(std::string_view text, bool is_error);
  bool echo_ = true;
  bool echo_errors_ = false;
  std::function<void(const LogLine&)> sink_;
  std::vector<std::string> secrets_;
  std::vector<LogLine> lines_;
};

}  // namespace qv
