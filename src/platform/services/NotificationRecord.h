#pragma once
// The records the local notification service keeps: channels a notification is posted on, and
// the notifications themselves.

#include <chrono>
#include <cstdint>
#include <string>

namespace qv {

// Importance on the service's scale: 0 none (never shown), 1 minimal, 2 low, 3 default, 4 high.
struct NotificationChannel {
  std::string id;
  std::string name;  // shown to the player beside the notification
  std::string description;
  int importance = 3;
};

struct NotificationRecord {
  std::string title;
  std::string text;
  std::string small_icon;  // icon resource names, resolved by the presenter
  std::string large_icon;
  std::chrono::system_clock::time_point fire_time;
};

using NotificationId = int64_t;  // never reused; 0 means "nothing was scheduled"

// The numbers are part of the service's contract: games test for 1 (scheduled).
enum class NotificationStatus : int { unknown = 0, scheduled = 1, delivered = 2 };

// A notification as the service holds it.
struct StoredNotification {
  NotificationId id = 0;
  std::string channel;
  NotificationRecord record;
  NotificationStatus status = NotificationStatus::unknown;
  int64_t fire_ms = 0;  // as stored, for exact reporting
};

}  // namespace qv
