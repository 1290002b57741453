// The player's settings file: whatever it holds, the settings come out as defaults or checked
// values, with warnings in the log, and never an exception.
#include "FuzzContent.h"
#include "platform/core/Log.h"
#include "platform/services/AdSettings.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/SettingsSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::fuzz::FuzzContent content;
  const auto file = content.put(data, size, "settings.json");
  qv::DebugLog log;
  log.set_echo(false);
  const qv::SettingsSource source([](const std::string&) { return std::nullopt; }, file, log);
  (void)qv::AdSettings::from(source);
  (void)qv::AnalyticsSettings::from(source);
  return 0;
}
