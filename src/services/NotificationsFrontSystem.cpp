/*
 * Owns the notification service with its presenter and delivers due reminders on construction.
 */
#include "services/NotificationsFrontSystem.h"

namespace qv::game {

// presenter_ is declared before service_, so it exists when the service is given the reference and
// is destroyed after it.
NotificationsFrontSystem::NotificationsFrontSystem(sqlite3* db, WallClock& clock, DebugLog& log,
                                                   std::unique_ptr<NotificationPresenter> presenter)
    : presenter_(std::move(presenter)), service_(db, clock, log, *presenter_) {
  service_.deliver_due();
}

void NotificationsFrontSystem::report(const Runtime&, nlohmann::json& out) const { out["notifications"] = service_.report(); }

}  // namespace qv::game
