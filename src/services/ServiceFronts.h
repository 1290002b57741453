#pragma once
// Wiring the game's fronts to the ads, notification and analytics services into a runtime:
// one system each, living for the whole run (services outlive scenes; the components that use
// them come and go with their scenes).

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/InputTimeline.h"
#include "platform/core/Log.h"
#include "platform/services/AdSettings.h"
#include "platform/services/HouseAdCatalog.h"
#include "platform/services/NotificationPresenter.h"

namespace qv {
class Runtime;
}

namespace qv::game {

struct ServiceFrontsConfig {
  AdSettings ads;
  HouseAdCatalog house_ads;
  std::optional<std::string> analytics_key;  // none: analytics runs disabled (logged once)
  sqlite3* db = nullptr;                     // the store's connection; null keeps services in memory
  WallClock* clock = nullptr;                // required: reminders and analytics follow it
  std::unique_ptr<NotificationPresenter> presenter;  // null: reminders are kept but shown nowhere
};

// The build's settings (environment, then the user's settings file) and the house ads of the
// content folder.
ServiceFrontsConfig service_fronts_from_settings(const std::filesystem::path& content_dir, DebugLog& log, WallClock& clock,
                                                 sqlite3* db);

// Adds AdsFrontSystem, NotificationsFrontSystem and AnalyticsFrontSystem to the runtime. With a
// timeline, its {"ad": "watch"} and {"ad": "close"} events act on the ad on screen. Call
// before the first scene loads.
void install_service_fronts(Runtime& rt, ServiceFrontsConfig config, TimelineInput* timeline = nullptr);

}  // namespace qv::game
