#pragma once
// Keeps exactly one reminder pending: a local notification five days after the player was
// last seen, naming the furthest scene reached. Rescheduled when its scene starts and at every
// change of the active scene's name that it sees.

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/NotificationRecord.h"

namespace qv {
class NotificationService;
}

namespace qv::game {

class mobilenotifs : public Component {
 public:
  static void describe(TypeBuilder<mobilenotifs>& t);

  // Clears the tray and replaces the pending reminder with a fresh one.
  void main_notification();
  // Builds the reminder for the active scene; moves the furthest-scene record forward too.
  NotificationRecord _send_notification();
  std::string SceneName() const;
  // Records the active scene when it is at or beyond the furthest one so far.
  bool move_forward();
  void CheckIfWeCanSendNoti();
  void SendTheNotification();

  // Scene start: records the scene's build index and schedules the reminder.
  void on_scene_start() override;
  // Every frame: reschedules when the active scene's name changed. Calls only the service.
  void on_frame() override;

  static NotificationChannel channel();

 private:
  NotificationService* service();
  bool send_notification = false;
  std::optional<std::string> CurrentLevelName;
  int _sceneIndex = 0;
  std::optional<std::string> Level_Name;
  bool missing_logged_ = false;
};

}  // namespace qv::game
