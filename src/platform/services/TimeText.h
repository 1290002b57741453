#pragma once
// Wall-clock instants as stored in our tables (milliseconds since the Unix epoch) and as shown
// in reports and command-line views (UTC, ISO 8601, so a reader never guesses the zone).

#include <chrono>
#include <cstdint>
#include <string>

namespace qv {

int64_t to_unix_ms(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point from_unix_ms(int64_t ms);
// "2025-03-07T18:04:05.250Z"; instants outside years 0..9999 are written as raw milliseconds.
std::string utc_text(int64_t unix_ms);

}  // namespace qv
