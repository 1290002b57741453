/*
 * Turns an ad request into JSON, where the two lists and `extras` appear even when empty and the
 * other fields only once set.
 */
#include "platform/services/AdLoadRequest.h"

#include <cstdio>

namespace qv {

nlohmann::json AdLoadRequest::to_json() const {
  nlohmann::json j = nlohmann::json::object();
  j["test_devices"] = test_devices;
  j["keywords"] = keywords;
  if (gender != AdGender::unknown) j["gender"] = gender == AdGender::male ? "male" : "female";
  if (birthday) {
    // A year_month_day can hold 30 February, which would otherwise print as a plausible date.
    if (birthday->ok()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(birthday->year()),
                    static_cast<unsigned>(birthday->month()), static_cast<unsigned>(birthday->day()));
      j["birthday"] = buf;
    } else {
      j["birthday"] = "invalid date";
    }
  }
  if (child_directed) j["child_directed"] = *child_directed;
  nlohmann::json ex = nlohmann::json::object();
  // A key added twice keeps its last value.
  for (const auto& [k, v] : extras) ex[k] = v;
  j["extras"] = ex;
  return j;
}

}  // namespace qv
