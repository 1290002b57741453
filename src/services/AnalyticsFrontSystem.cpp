#include "services/AnalyticsFrontSystem.h"

namespace qv::game {

AnalyticsFrontSystem::AnalyticsFrontSystem(sqlite3* db, WallClock& clock, DebugLog& log, std::optional<std::string> api_key)
    : service_(db, clock, log), api_key_(std::move(api_key)) {
  // The key never reaches a log line, whatever later code writes.
  if (api_key_) log.add_secret(*api_key_);
}

AnalyticsStatus AnalyticsFrontSystem::start_once(const AnalyticsOptions& options) {
  if (started_) return start_status_;
  started_ = true;
  start_status_ = service_.start(options, api_key_);
  return start_status_;
}

void AnalyticsFrontSystem::report(const Runtime&, nlohmann::json& out) const { out["analytics"] = service_.report(); }

}  // namespace qv::game
