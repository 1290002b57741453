#pragma once
// The analytics API key, a setting of the build that never appears in the code: the first of
// ANALYTICS_API_KEY, QUIVORN_ANALYTICS_KEY and "/analytics/api_key" in the user's settings
// file. The value is registered as a secret with the debug log as soon as it is read, so no
// later line can show it.

#include <optional>
#include <string>

namespace qv {

class SettingsSource;

struct AnalyticsSettings {
  std::optional<std::string> api_key;
  std::string origin;  // where the key came from, for messages ("environment variable ...")

  static AnalyticsSettings from(const SettingsSource& source);
};

}  // namespace qv
