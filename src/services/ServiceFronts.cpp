/*
 * Gathers the build's settings, the house ads and the borrowed database and clock into one config,
 * then spends that config on building the runtime's service systems. The config is taken by value
 * and its parts are moved out, so it serves a single install. Ads need no clock and are installed
 * even when reminders and analytics are left out.
 */
#include "services/ServiceFronts.h"

#include "platform/core/Runtime.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/SettingsSource.h"
#include "services/AdOverlayView.h"
#include "services/AdsFrontSystem.h"
#include "services/AnalyticsFrontSystem.h"
#include "services/NotificationsFrontSystem.h"

namespace qv::game {

namespace {

// Keeps due reminders in the service's records without showing them anywhere: headless runs.
class UnshownPresenter final : public NotificationPresenter {
 public:
  void present(const NotificationRecord&, const NotificationChannel&) override {}
};

}  // namespace

// The config keeps the address of clock and the bare db pointer, so both must stay alive at least
// until the install has used them; the presenter stays null here.
ServiceFrontsConfig service_fronts_from_settings(const std::filesystem::path& content_dir, DebugLog& log, WallClock& clock,
                                                 sqlite3* db) {
  const SettingsSource source = SettingsSource::from_environment(log);
  ServiceFrontsConfig config;
  config.ads = AdSettings::from(source);
  config.house_ads = HouseAdCatalog::load(content_dir / "ads" / "house_ads.json", content_dir, log);
  config.analytics_key = AnalyticsSettings::from(source).api_key;
  config.db = db;
  config.clock = &clock;
  return config;
}

void install_service_fronts(Runtime& rt, ServiceFrontsConfig config, TimelineInput* timeline) {
  if (!config.clock) {
    rt.log().write("Services: no clock given; reminders and analytics are not installed");
  } else {
    // A presenter has to exist even when nothing is shown, because NotificationsFrontSystem
    // dereferences it while constructing its service.
    auto presenter = config.presenter ? std::move(config.presenter) : std::make_unique<UnshownPresenter>();
    rt.add_system(std::make_unique<NotificationsFrontSystem>(config.db, *config.clock, rt.log(), std::move(presenter)));
    rt.add_system(std::make_unique<AnalyticsFrontSystem>(config.db, *config.clock, rt.log(), std::move(config.analytics_key)));
  }
  auto ads = std::make_unique<AdsFrontSystem>(std::move(config.ads), std::move(config.house_ads), rt.log());
  // Taken before the move, after which ads is null; the timeline handler below captures this
  // pointer, so it must not be called once the runtime has dropped the system.
  AdsFrontSystem* front = ads.get();
  rt.add_system(std::move(ads));
  rt.add_system(std::make_unique<AdOverlayView>());
  if (timeline) {
    TimelineInput::Handler on_ad = [front](Runtime& r, const TimelineEvent& e) { front->apply_timeline_event(r, e); };
    timeline->add_handler("ad", std::move(on_ad));
  }
}

}  // namespace qv::game
