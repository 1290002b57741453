/*
 * Switches a component on and off and passes its tasks and log lines to the runtime, with the
 * component itself as the tasks' owner. Except for is_live(), the calls expect an attached
 * component, because they use its object or runtime pointer unchecked.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace qv {

bool Component::is_live() const { return enabled_ && object_ && object_->active_in_hierarchy() && !object_->removed_; }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  const bool object_active = object_->active_in_hierarchy();
  enabled_ = on;
  // The index is told even when the object is inactive, and before the live or dead call, which
  // needs an active object.
  runtime_->sync_index(*this);
  if (!object_active) return;
  if (on) runtime_->component_became_live(*this);
  else runtime_->component_became_dead(*this);
}

void Component::start_task(Task task) { runtime_->start_task(*this, {}, std::move(task)); }
void Component::start_task(std::string name, Task task) { runtime_->start_task(*this, std::move(name), std::move(task)); }
void Component::stop_task(std::string_view name) { runtime_->stop_task(*this, name); }
void Component::stop_all_tasks() { runtime_->stop_all_tasks(*this); }
bool Component::task_running(std::string_view name) const { return runtime_->task_running(*this, name); }
void Component::log(std::string_view line) const { runtime_->log().write(line); }

void Component::log_once(std::string_view key, std::string_view line) const {
  if (std::find(logged_once_.begin(), logged_once_.end(), key) != logged_once_.end()) return;
  // The key is copied, because the view may not outlive the call.
  logged_once_.emplace_back(key);
  log(line);
}

}  // namespace qv
