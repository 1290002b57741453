#pragma once
// Types shared by the analytics service and its callers.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Parameters of an event, kept in the order they were added; every value is text.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

// Verbosity of the service's own lines in the debug log: 0 problems only, 1 also start and
// stop, 2 (verbose) also every recorded call.
struct AnalyticsOptions {
  bool crash_reporting = false;
  bool logging = false;
  int log_level = 0;
};

enum class AnalyticsGender { unknown, male, female };

// What became of a recording call. The names from to_string() are what games write to their
// diagnostic log.
enum class AnalyticsStatus {
  recorded,             // in the outbox
  disabled,             // no usable key: nothing is recorded this run
  not_started,          // start() has not been called
  invalid_name,         // empty, too long, or with control characters
  too_many_parameters,  // more than 20
  invalid_parameter,    // empty or too long key, or too long value
  storage_failed        // the outbox could not be written
};

inline std::string_view to_string(AnalyticsStatus s) {
  switch (s) {
    case AnalyticsStatus::recorded: return "Recorded";
    case AnalyticsStatus::disabled: return "Disabled";
    case AnalyticsStatus::not_started: return "NotStarted";
    case AnalyticsStatus::invalid_name: return "InvalidName";
    case AnalyticsStatus::too_many_parameters: return "TooManyParameters";
    case AnalyticsStatus::invalid_parameter: return "InvalidParameter";
    case AnalyticsStatus::storage_failed: return "StorageFailed";
  }
  return "Unknown";
}

}  // namespace qv
