/*
 * Writes a log line, prefixed with the label, from each lifecycle callback. Scene start can launch
 * a named task, and the frame callback compares game time with two thresholds to stop that task
 * and to ask for removal.
 */
#include "platform/core/LifecycleProbe.h"

#include <cstdio>

#include "platform/core/Runtime.h"

namespace qv {

namespace {
std::string at(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", t);
  return buf;
}
}  // namespace

void LifecycleProbe::on_create() { log(label + ": created"); }

void LifecycleProbe::on_scene_start() {
  log(label + ": scene start");
  if (tick_every > 0.0f) start_task("tick", tick(tick_every, ticks));
}

// The wait comes before the log, so a count of 0 or less goes straight to the closing line.
Task LifecycleProbe::tick(float every, int count) {
  for (int i = 1; i <= count; ++i) {
    co_await wait_seconds(every);
    log(label + ": tick " + std::to_string(i) + " at " + at(runtime().time()));
  }
  log(label + ": ticking done");
}

void LifecycleProbe::StopTicking() {
  // on_frame calls this on every frame past stop_ticking_at, so the flag limits the stop and its
  // log line to once.
  if (stopped_) return;
  stopped_ = true;
  stop_task("tick");
  log(label + ": ticking stopped at " + at(runtime().time()));
}

void LifecycleProbe::on_frame() {
  if (first_frame_) {
    first_frame_ = false;
    log(label + ": first frame");
  }
  if (stop_ticking_at >= 0.0f && runtime().time() >= stop_ticking_at) StopTicking();
  if (remove_at >= 0.0f && !removal_asked_ && runtime().time() >= remove_at) {
    removal_asked_ = true;
    runtime().remove(object());
    log(label + ": removal asked; still running until the frame ends");
  }
}

void LifecycleProbe::on_remove() { log(label + ": removed at " + at(runtime().time())); }

}  // namespace qv
