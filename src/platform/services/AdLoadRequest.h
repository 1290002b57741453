#pragma once
// The targeting a game sends with each ad load. Built with AdLoadRequestBuilder; the local
// network records every field in its report but serves house ads whatever they say.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

enum class AdGender { unknown, male, female };

struct AdLoadRequest {
  std::vector<std::string> test_devices;
  std::vector<std::string> keywords;
  AdGender gender = AdGender::unknown;
  std::optional<std::chrono::year_month_day> birthday;
  std::optional<bool> child_directed;  // unset: the game said nothing either way
  std::vector<std::pair<std::string, std::string>> extras;  // in the order they were added

  // {"test_devices": [...], "keywords": [...], "gender": "male", "birthday": "1985-01-01",
  //  "child_directed": false, "extras": {"color_bg": "9B30FF"}}; unset fields are left out.
  nlohmann::json to_json() const;
};

}  // namespace qv
