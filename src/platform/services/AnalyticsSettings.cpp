/*
 * Looks up the analytics key and warns when the settings file that supplied it is open to other
 * users.
 */
#include "platform/services/AnalyticsSettings.h"

#include "platform/services/SettingsSource.h"

namespace qv {

AnalyticsSettings AnalyticsSettings::from(const SettingsSource& source) {
  AnalyticsSettings s;
  s.api_key = source.text({"ANALYTICS_API_KEY", "QUIVORN_ANALYTICS_KEY"}, "/analytics/api_key", true, &s.origin);
  if (s.api_key) {
    source.log().add_secret(*s.api_key);
    // rfind at position 0 is a prefix test, so a key from the environment brings no warning.
    if (s.origin.rfind("environment", 0) != 0 && source.file_shared_with_others())
      source.log().write("Settings: " + source.file().string() +
                         " holds the analytics key and can be read by other users; make it private (chmod 600)");
  }
  return s;
}

}  // namespace qv
