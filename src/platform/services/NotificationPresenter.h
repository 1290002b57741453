#pragma once
// Puts a due notification in front of the player. Called from NotificationService::deliver_due
// on the frame-loop thread, once per notification; it must return promptly and never throw.

#include "platform/services/NotificationRecord.h"

namespace qv {

class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  virtual void present(const NotificationRecord& notification, const NotificationChannel& channel) = 0;
};

}  // namespace qv
