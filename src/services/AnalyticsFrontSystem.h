#pragma once
// Holds the game's analytics service for the whole run, with the key the build's settings
// supplied. The service is started once, by the first AnalyticsIntegration to start; later
// scenes' copies find it running. Its report section is "analytics".

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/services/AnalyticsService.h"

namespace qv::game {

class AnalyticsFrontSystem final : public EngineSystem {
 public:
  // db is borrowed (the store's connection, or null for a service kept in memory).
  AnalyticsFrontSystem(sqlite3* db, WallClock& clock, DebugLog& log, std::optional<std::string> api_key);

  AnalyticsService& service() { return service_; }
  bool started() const { return started_; }
  // Starts the service with the build's key unless it already was; answers the start's status.
  AnalyticsStatus start_once(const AnalyticsOptions& options);

  void report(const Runtime& rt, nlohmann::json& out) const override;

 private:
  AnalyticsService service_;
  std::optional<std::string> api_key_;
  bool started_ = false;
  AnalyticsStatus start_status_ = AnalyticsStatus::not_started;
};

}  // namespace qv::game
