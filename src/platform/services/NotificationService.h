#pragma once
// The local notification service. Channels and scheduled notifications are kept in tables of
// the store's database, so a reminder scheduled in one run is still pending in the next.
// Nothing runs outside the game: when the game starts, the runtime calls deliver_due(), which
// shows every notification whose fire time has passed (through the presenter) and moves it
// from pending to displayed. All calls are made on the frame-loop thread.
//
// Status of an id: scheduled while pending, delivered once shown and until the displayed ones
// are cancelled, unknown otherwise (never scheduled, refused, or cancelled).

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/services/NotificationPresenter.h"
#include "platform/services/NotificationRecord.h"
#include "platform/services/ServiceDatabase.h"

namespace qv {

class NotificationService {
 public:
  // db is borrowed (the store's connection) and must outlive the service.
  NotificationService(sqlite3* db, WallClock& clock, DebugLog& log, NotificationPresenter& presenter);

  // Registering an existing id again updates its name, description and importance.
  bool register_channel(const NotificationChannel& channel);
  // Returns the new notification's id, or 0 (logged) when the channel is not registered, the
  // record is empty or it cannot be stored.
  NotificationId schedule(const NotificationRecord& notification, std::string_view channel_id);
  NotificationStatus status(NotificationId id) const;
  // Removes the displayed ones; pending ones stay.
  void cancel_all_displayed();
  // Removes every pending and displayed notification.
  void cancel_all();

  // Shows and moves to displayed every pending notification whose fire time is at or before
  // the clock's now, earliest first. Returns how many were shown.
  int deliver_due();

  std::vector<StoredNotification> pending() const;
  std::vector<StoredNotification> displayed() const;
  std::vector<NotificationChannel> channels() const;

  // Channels, pending and displayed notifications (text and fire time), and every call made in
  // this run, in order.
  nlohmann::json report() const;

  // For read-only views of a store file (the command line): pending notifications, or an error.
  static std::vector<StoredNotification> read(sqlite3* db, bool include_displayed, std::string& error);
  static nlohmann::json to_json(const StoredNotification& n);

 private:
  std::optional<NotificationChannel> channel(std::string_view id) const;
  void note(nlohmann::json call);

  ServiceDatabase db_;
  WallClock& clock_;
  DebugLog& log_;
  NotificationPresenter& presenter_;
  std::vector<nlohmann::json> calls_;
};

}  // namespace qv
