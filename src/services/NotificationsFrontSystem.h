#pragma once
// Holds the game's local notification service for the whole run. When the game starts it
// shows the reminders that fell due while it was closed; its report section is
// "notifications".

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/services/NotificationService.h"

namespace qv::game {

class NotificationsFrontSystem final : public EngineSystem {
 public:
  // db is borrowed (the store's connection, or null for a service kept in memory); the
  // presenter is owned.
  NotificationsFrontSystem(sqlite3* db, WallClock& clock, DebugLog& log, std::unique_ptr<NotificationPresenter> presenter);

  NotificationService& service() { return service_; }

  void report(const Runtime& rt, nlohmann::json& out) const override;

 private:
  std::unique_ptr<NotificationPresenter> presenter_;
  NotificationService service_;
};

}  // namespace qv::game
