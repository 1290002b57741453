/*
 * When a task suspends, notes in its record what it waits for, with the frame and wake time that
 * decide when it may resume.
 */
#include "platform/core/Task.h"

#include "platform/core/Runtime.h"

namespace qv {

void TaskWait::await_suspend(Task::Handle h) const noexcept {
  TaskRecord* rec = h.promise().record;
  if (!rec) return;
  rec->wait = kind;
  rec->asked_in_frame = rec->owner ? rec->owner->runtime().frame_count() : 0;
  if (rec->owner) {
    const Runtime& rt = rec->owner->runtime();
    rec->wake_time = (kind == WaitKind::realtime_seconds ? rt.unscaled_time() : rt.time()) + seconds;
  }
}

}  // namespace qv
