/*
 * Holds the aim state and turns the input's requests into events. readytoaim links the parts:
 * StartAim sets it, StopAim raises its event only while it is set, Empty clears it, and on_frame
 * draws or collapses the line by it. An arrow in flight blocks both a new aim and a tap, while the
 * shot interval blocks taps alone.
 */
#include "shooting/QVNBeginnerModel.h"

#include "platform/core/TypeRegistry.h"
#include "shooting/HeroTargetController.h"

namespace qv::game {

void QVNBeginnerModel::describe(TypeBuilder<QVNBeginnerModel>& t) {
  t.field("StartAimEvent", &QVNBeginnerModel::StartAimEvent)
      .field("StopAimEvent", &QVNBeginnerModel::StopAimEvent)
      .field("ShootEvent", &QVNBeginnerModel::ShootEvent)
      .field("EmptyEvent", &QVNBeginnerModel::EmptyEvent)
      .field("shootInterval", &QVNBeginnerModel::shootInterval)
      .field("linerendere", &QVNBeginnerModel::linerendere)
      .field("intialpoint", &QVNBeginnerModel::intialpoint)
      .field("finalpoint", &QVNBeginnerModel::finalpoint)
      .method("StartAim", &QVNBeginnerModel::StartAim)
      .method("StopAim", &QVNBeginnerModel::StopAim)
      .method("TryShoot", &QVNBeginnerModel::TryShoot)
      .method("Empty", &QVNBeginnerModel::Empty);
}

bool QVNBeginnerModel::fire_in_progress() {
  const HeroTargetController* hero = HeroTargetController::m_instance.get();
  return hero && hero->FireInProgress;
}

bool QVNBeginnerModel::interval_passed(double now) const {
  return now - lastShootTime > static_cast<double>(shootInterval) + kIntervalSlack;
}

void QVNBeginnerModel::StartAim() {
  if (fire_in_progress()) return;
  state = QVNBeginnerBodyState::Aim;
  // Raised on each accepted call, also when already aiming, so a long press raises it frame after
  // frame.
  StartAimEvent.invoke();
  readytoaim = true;
}

void QVNBeginnerModel::StopAim() {
  const double now = runtime().time();
  // The interval does not hold back an aim's release; it only decides whether the time is stamped,
  // which then delays a following tap.
  if (interval_passed(now)) lastShootTime = now;
  state = QVNBeginnerBodyState::Aim;
  if (readytoaim) {
    StopAimEvent.invoke();
    readytoaim = false;
  }
}

void QVNBeginnerModel::TryShoot() {
  const double now = runtime().time();
  if (!interval_passed(now)) return;
  // Stamped before the arrow check, so a tap refused because of an arrow in flight still restarts
  // the interval.
  lastShootTime = now;
  if (fire_in_progress()) return;
  state = QVNBeginnerBodyState::Aim;
  ShootEvent.invoke();
}

void QVNBeginnerModel::Empty() {
  state = QVNBeginnerBodyState::idle;
  readytoaim = false;
  EmptyEvent.invoke();
}

void QVNBeginnerModel::on_scene_start() { readytoaim = false; }

void QVNBeginnerModel::on_frame() {
  if (!fire_in_progress()) state = QVNBeginnerBodyState::idle;
  if (readytoaim)
    startlinerender();
  else
    stoplinerender();
}

void QVNBeginnerModel::set_line(Vec2 from, Vec2 to) {
  LineVisual* line = linerendere.get();
  if (!line) return;
  if (!line->world_space) {
    from = line->object().inverse_transform_point(from);
    to = line->object().inverse_transform_point(to);
  }
  line->points.resize(2);
  line->points[0] = from;
  line->points[1] = to;
}

void QVNBeginnerModel::startlinerender() {
  if (!intialpoint || !finalpoint) return;
  set_line(intialpoint->position(), finalpoint->position());
  if (HeroTargetController* hero = HeroTargetController::m_instance.get()) hero->aim_line_drawn();
}

// Putting both ends on the start point gives the line zero length, which hides it without
// switching the visual off.
void QVNBeginnerModel::stoplinerender() {
  if (!intialpoint) return;
  const Vec2 p = intialpoint->position();
  set_line(p, p);
}

}  // namespace qv::game
