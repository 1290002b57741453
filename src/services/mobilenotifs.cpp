/*
 * Keeps the comeback reminder current by rebuilding it at scene start and again when a frame sees
 * a new active scene name. Both routes end in main_notification, which has _send_notification
 * build the record, and that step also advances the furthest-scene state used in the text.
 */
#include "services/mobilenotifs.h"

#include <chrono>

#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/NotificationService.h"
#include "services/NotificationsFrontSystem.h"

namespace qv::game {

void mobilenotifs::describe(TypeBuilder<mobilenotifs>& t) { t.method("main_notification", &mobilenotifs::main_notification); }

NotificationChannel mobilenotifs::channel() {
  NotificationChannel c;
  c.id = "channel_id";
  c.name = "Notifications Channel";
  c.description = "Reminder notifications";
  c.importance = 3;
  return c;
}

NotificationService* mobilenotifs::service() {
  if (auto* front = runtime().system<NotificationsFrontSystem>()) return &front->service();
  if (!missing_logged_) log("mobilenotifs: this runtime has no notification service; no reminder is scheduled");
  missing_logged_ = true;
  return nullptr;
}

void mobilenotifs::on_scene_start() {
  _sceneIndex = runtime().active_scene_build_index();
  main_notification();
  send_notification = false;
}

void mobilenotifs::on_frame() {
  CheckIfWeCanSendNoti();
  SendTheNotification();
}

std::string mobilenotifs::SceneName() const { return runtime().active_scene_name(); }

// An equal index counts as forward. With 4 recorded, scene 2 returns false and keeps the old name,
// while scene 5 replaces both index and name.
bool mobilenotifs::move_forward() {
  const int i = runtime().active_scene_build_index();
  if (_sceneIndex > i) return false;
  Level_Name = SceneName();
  _sceneIndex = i;
  return true;
}

NotificationRecord mobilenotifs::_send_notification() {
  const std::string name = SceneName();
  // Runs before the text is chosen, and for "index" too, so the record advances whichever text is
  // used. Back in a lower scene, the last branch names the furthest one instead of the active one.
  const bool moved = move_forward();
  NotificationRecord n;
  n.title = "Hey! Come back!";
  if (name == "index" || (moved && name == "MainLevel")) {
    n.text = "Play Quivorn!";
  } else if (moved) {
    n.text = "Tarvik needs your help in " + name;
  } else {
    n.text = "Tarvik needs your help in " + Level_Name.value_or("");
  }
  n.small_icon = "QVN_Small";
  n.large_icon = "QVN_Large";
  n.fire_time = runtime().wall_clock().now() + std::chrono::days(5);
  return n;
}

void mobilenotifs::main_notification() {
  NotificationService* svc = service();
  if (!svc) return;
  svc->cancel_all_displayed();
  svc->register_channel(channel());
  const NotificationRecord n = _send_notification();
  const NotificationId id = svc->schedule(n, "channel_id");
  // cancel_all also drops the reminder just scheduled, so the same record is scheduled again. As n
  // is built only once, the fire time stays the same and move_forward is not run twice.
  if (svc->status(id) == NotificationStatus::scheduled) {
    svc->cancel_all();
    svc->schedule(n, "channel_id");
  }
}

void mobilenotifs::CheckIfWeCanSendNoti() {
  const std::string name = SceneName();
  // CurrentLevelName starts empty, which differs from any name, so the first frame reschedules
  // once more after the scene start did.
  if (CurrentLevelName != name) {
    send_notification = true;
    CurrentLevelName = name;
  } else {
    send_notification = false;
  }
}

void mobilenotifs::SendTheNotification() {
  if (!send_notification) return;
  if (NotificationService* svc = service()) svc->cancel_all();
  main_notification();
}

}  // namespace qv::game
