/*
 * Converts between system clock instants and millisecond counts, and formats a count as UTC text
 * using calendar arithmetic alone, without the local time zone.
 */
#include "platform/services/TimeText.h"

#include <cstdio>

namespace qv {

int64_t to_unix_ms(std::chrono::system_clock::time_point t) {
  // duration_cast drops any fraction of a millisecond, rounding towards zero.
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::chrono::system_clock::time_point from_unix_ms(int64_t ms) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::milliseconds(ms)));
}

std::string utc_text(int64_t unix_ms) {
  using namespace std::chrono;
  // Year 0 to 9999 in milliseconds; anything beyond comes from a damaged row.
  constexpr int64_t lo = -62167219200000;
  constexpr int64_t hi = 253402300799999;
  if (unix_ms < lo || unix_ms > hi) return std::to_string(unix_ms) + " ms";
  const sys_time<milliseconds> t{milliseconds(unix_ms)};
  // floor, unlike a cast, rounds down before 1970 too, so the time of day is never negative: -1 ms
  // gives 1969-12-31 and 23:59:59.999.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> hms{t - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
  return buf;
}

}  // namespace qv
