/*
 * Drives a game frame by frame and carries out the life of scenes, objects, components and
 * coroutine tasks. Content is built into object trees, linked under a parent or the roots, adopted
 * (numbered and indexed), and only then are hooks run. Removal goes the other way: requests are
 * queued, hooks run while the tree is whole, then index entries and tasks are dropped before the
 * memory is released. Raw pointers in the indexes and task records rely on that order. Scene order
 * is numbered lazily, when a lookup or sort needs it.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/Random.h"

namespace qv {

// The log is handed the address of time_, so the destructor must take it back before this object
// goes away.
Runtime::Runtime(ContentLibrary& content, DebugLog& log)
    : content_(content), log_(log), random_(std::make_unique<Random>()), scene_settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
  log_.set_time_source(&time_);
}

Runtime::~Runtime() {
  // Tasks first: their frames may hold references into objects.
  for (auto& t : tasks_)
    if (t->handle) t->handle.destroy();
  tasks_.clear();
  // The indexes hold raw pointers into the trees that roots_ owns, so they are emptied first. No
  // on_disable or on_remove is called on this path.
  index_.clear();
  names_.clear();
  tags_.clear();
  roots_.clear();
  log_.set_time_source(nullptr);
}

// The store is not owned here and may be unset; a caller that can do without one asks has_prefs()
// first.
PreferenceStore& Runtime::prefs() const {
  if (!prefs_) throw std::logic_error("the runtime has no preference store");
  return *prefs_;
}

const WallClock& Runtime::wall_clock() const {
  if (!clock_) throw std::logic_error("the runtime has no wall clock");
  return *clock_;
}

void Runtime::add_system(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
  // A cached answer may be "no such system", which the new one could make wrong.
  system_cache_.clear();
}

// Zero, negative and NaN values are ignored, since run_frame subtracts this step to drain the
// accumulator. Each scene build sets the step anew, so a value set here lasts until the next
// scene.
void Runtime::set_fixed_delta_time(double dt) {
  if (dt > 0.0) fixed_dt_ = dt;
}

// ---------------------------------------------------------------- frame

void Runtime::run_frame(double frame_dt) {
  // Counted before anything runs: waits and scene requests compare the frame they were asked in
  // with this number to tell whether a later frame has come.
  ++frame_;
  unscaled_delta_ = std::clamp(frame_dt, 0.0, kMaxFrameDt);
  delta_time_ = unscaled_delta_ * time_scale_;
  time_ += delta_time_;
  unscaled_time_ += unscaled_delta_;
  accumulator_ += delta_time_;
  // The first frame of a scene may carry the time its building took: it does not count.
  if (frames_in_scene_++ > 0) scene_age_ += unscaled_delta_;

  phase_ = FramePhase::start;
  flush_starts();

  phase_ = FramePhase::physics;
  int steps = 0;
  // What is left under a full step carries over: with a 0.02 step, 0.05 seconds give two steps and
  // leave 0.01. The small tolerance keeps a sum that rounding left just short of a step from
  // delaying it by a frame, so the accumulator may dip slightly below zero.
  while (accumulator_ + 1e-9 >= fixed_dt_) {
    // A one-second frame is clamped to 0.25; at time scale 1 and a 0.02 step, eight steps use 0.16
    // and the remaining 0.09 is dropped. Game time has still advanced by the full 0.25.
    if (steps == kMaxPhysicsStepsPerFrame) {
      accumulator_ = 0.0;
      break;
    }
    accumulator_ -= fixed_dt_;
    physics_step();
    ++steps;
  }

  phase_ = FramePhase::input;
  input_.begin_frame();
  for (auto& s : systems_) s->poll_input(*this);

  phase_ = FramePhase::start;
  flush_starts();

  phase_ = FramePhase::frame;
  // The list is a snapshot, so each component is asked again just before its call whether it is
  // live: an earlier on_frame may have disabled it or hidden its object.
  collect_steppers(false, steppers_);
  for (Component* c : steppers_)
    if (c->is_live()) c->on_frame();

  phase_ = FramePhase::tasks;
  resume_tasks(false);

  phase_ = FramePhase::late;
  for (auto& s : systems_) s->late_frame(*this);

  phase_ = FramePhase::draw;
  for (auto& s : systems_) s->draw(*this);

  phase_ = FramePhase::removal;
  flush_removals();

  phase_ = FramePhase::scene_switch;
  switch_scene();
  phase_ = FramePhase::idle;
}

// steppers_ is shared with the frame step in run_frame and refilled by each. A hook must not run a
// frame itself, as that would overwrite the list being walked.
void Runtime::physics_step() {
  collect_steppers(true, steppers_);
  for (Component* c : steppers_)
    if (c->is_live()) c->on_physics_step();
  for (auto& s : systems_) s->physics_step(*this, fixed_dt_);
  resume_tasks(true);
}

// Copies into a separate vector because the range from stepping() is valid only until the scene
// changes, and the hooks called from the copy may change it.
void Runtime::collect_steppers(bool physics, std::vector<Component*>& out) {
  out.clear();
  // Taken before the first call: components that start or come alive meanwhile wait for the
  // next step, as the frame order says.
  for (Component* c : physics ? stepping<PhysicsStepping>() : stepping<FrameStepping>())
    if (c->started_) out.push_back(c);
}

void Runtime::settle(LiveList& l) const {
  // Dead entries go first, even when no sort is due, because callers read the list directly and
  // the comparison follows each entry's component to its object.
  index_.drop_dead();
  if (!l.unsorted) return;
  auto before = [this](const LiveList::Entry& a, const LiveList::Entry& b) { return before_in_scene(*a.component, *b.component); };
  // The linear check spares a full sort when the entries already stand in order.
  if (!std::is_sorted(l.entries.begin(), l.entries.end(), before)) std::stable_sort(l.entries.begin(), l.entries.end(), before);
  l.unsorted = false;
}

// Numbering waits until an order is needed, so making many objects in a row costs one walk and not
// one for each. Numbers start at 1 and follow for_each_object.
void Runtime::renumber_if_stale() const {
  if (!order_stale_) return;
  order_stale_ = false;
  uint64_t n = 0;
  for_each_object([&n](SceneObject& o) { o.order_ = ++n; });
}

// Both marks are needed: the objects' numbers are out of date, and so is the order of the index
// lists sorted by them.
void Runtime::hierarchy_reordered() {
  structure_changed();
  order_stale_ = true;
  index_.mark_unsorted();
}

// Entries are added in order of adoption or renaming, which need not be scene order; lookups
// compare order_ to choose among several.
void Runtime::index_name(SceneObject& o) {
  names_[o.name_].push_back(&o);
  tags_[o.tag_].push_back(&o);
}

void Runtime::unindex(NameIndex& index, SceneObject& o, const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return;
  std::erase(it->second, &o);
  // Dropping an empty entry keeps names no longer in use from piling up in the map.
  if (it->second.empty()) index.erase(it);
}

// Expects the object to carry its new value already. An object not yet adopted is skipped because
// adopt() indexes it under whatever name it has by then, and a removed one has left the index for
// good.
void Runtime::object_renamed(SceneObject& o, const std::string& old_value, bool tag) {
  if (!o.adopted_ || o.removed_) return;
  NameIndex& index = tag ? tags_ : names_;
  unindex(index, o, old_value);
  index[tag ? o.tag_ : o.name_].push_back(&o);
}

void Runtime::flush_starts() {
  // Only a component queued or come alive since the last flush can start: the ones still
  // waiting (on hidden objects) are looked at again when something comes alive.
  if (!starts_may_run_) return;
  // Cleared before the hooks run, so that a start which brings a waiting component alive raises it
  // again and the next flush looks at that component.
  starts_may_run_ = false;
  std::vector<std::pair<std::weak_ptr<SceneObject>, Component*>> waiting;
  // An on_scene_start may queue further starts. They land in the emptied list, and the loop runs
  // them in this same flush.
  while (!pending_starts_.empty()) {
    auto batch = std::move(pending_starts_);
    pending_starts_.clear();
    for (auto& [obj, c] : batch) {
      // The order of the tests matters: the component pointer may be followed only once its object
      // is known to exist.
      if (obj.expired() || c->started_) continue;
      if (!c->is_live()) {
        waiting.emplace_back(std::move(obj), c);  // starts when it is next enabled and active
        continue;
      }
      c->started_ = true;
      c->on_scene_start();
    }
  }
  pending_starts_ = std::move(waiting);
}

// ---------------------------------------------------------------- lifecycle

void Runtime::component_became_live(Component& c) {
  starts_may_run_ = true;
  SceneObject& o = *c.object_;
  if (!o.adopted_ || o.removed_ || !o.active_in_hierarchy()) return;
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
  }
  // Asked afresh because on_create may have disabled the component or hidden its object.
  if (c.enabled_ && !c.enable_seen_ && o.active_in_hierarchy()) {
    c.enable_seen_ = true;
    c.on_enable();
  }
  // on_enable may have disabled the component again, in which case nothing is queued until it next
  // comes alive.
  if (c.enabled_ && !c.started_ && !c.start_queued_) {
    c.start_queued_ = true;
    pending_starts_.emplace_back(o.weak_from_this(), &c);
  }
}

// Pairs each on_disable with an earlier on_enable. The flag is cleared before the hook, so a
// nested call cannot run it twice.
void Runtime::component_became_dead(Component& c) {
  if (!c.enable_seen_) return;
  c.enable_seen_ = false;
  c.on_disable();
}

void Runtime::attach_component(SceneObject& object, std::unique_ptr<Component> component, ComponentHooks hooks) {
  Component& c = *component;
  c.object_ = &object;
  c.runtime_ = this;
  // Hooks declared by a registered content type take precedence over those passed in.
  c.class_ = &index_.class_of(c, c.type_ ? c.type_->hooks : hooks);
  // Breaks ties in scene order between components of the same object.
  c.attach_seq_ = next_attach_seq_++;
  object.components_.push_back(std::move(component));
  // For an object still being built, adopt() does the indexing and activate_built() the hooks
  // later.
  if (!object.adopted_) return;
  // Indexed before its hooks run, so a lookup made from on_create can already find a live
  // component.
  sync_index(c);
  component_became_live(c);
}

// Takes a linked tree into the runtime without running any hook. The root must already hang from
// its parent, because whether a component is indexed depends on the object being active in the
// hierarchy.
void Runtime::adopt(SceneObject& root, int slot) {
  order_stale_ = true;
  structure_changed();
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->id_ = next_object_id_++;
    o->scene_slot_ = slot;
    // Must precede sync_index, which counts no component of an unadopted object as live.
    o->adopted_ = true;
    o->stamp_ = next_transform_stamp();
    index_name(*o);
    for (auto& c : o->components_) sync_index(*c);
    // Children are pushed last to first so the first child is popped next, giving a depth-first
    // walk in scene order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
}

// Lists the whole tree before calling any hook. For roots A, with child A1, and B the order is A,
// A1, B. Each object is checked again at its turn, since an earlier hook may have hidden or
// destroyed it.
void Runtime::activate_built(const std::vector<SceneObject*>& roots) {
  std::vector<std::pair<std::weak_ptr<SceneObject>, SceneObject*>> order;
  std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.emplace_back(o->weak_from_this(), o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (auto& [weak, o] : order) {
    if (weak.expired() || o->removed_ || !o->active_in_hierarchy()) continue;
    // Index loop: a component's on_create may add components to its own object.
    for (size_t i = 0; i < o->components_.size(); ++i) component_became_live(*o->components_[i]);
  }
}

// ---------------------------------------------------------------- objects

SceneObject& Runtime::create_object(std::string name, SceneObject* parent) {
  // The slot of 0 is provisional; adopt() writes the real one. A child takes its parent's slot, so
  // one made under a kept object is kept too, while a new root belongs to the current scene.
  auto obj = std::make_shared<SceneObject>(*this, std::move(name), 0);
  SceneObject& ref = *obj;
  obj->parent_ = parent;
  if (parent) parent->children_.push_back(obj);
  else roots_.push_back(obj);
  adopt(ref, parent ? parent->scene_slot_ : scene_slot_);
  return ref;
}

SceneObject* Runtime::instantiate(const TemplateRef& name, SceneObject* parent) { return copy_template(name, parent, nullptr); }

SceneObject* Runtime::instantiate(const TemplateRef& name, Vec2 position, float rotation, SceneObject* parent) {
  const Placement at{position, rotation};
  return copy_template(name, parent, &at);
}

// Without a placement the copy stays where the template puts it. The steps are build, link, adopt,
// place, then activate, so the first hook sees a finished, findable object.
SceneObject* Runtime::copy_template(const TemplateRef& name, SceneObject* parent, const Placement* at) {
  std::shared_ptr<const CompiledFile> file;
  try {
    file = content_.template_file(name.name);
  } catch (const ContentError& e) {
    log_.write(std::string("Cannot copy template \"") + name.name + "\": " + e.what());
    return nullptr;
  }
  const int slot = parent ? parent->scene_slot_ : scene_slot_;
  auto roots = content_.build(*file, *this, parent, slot);
  auto root = roots.front();
  if (parent) parent->children_.push_back(root);
  else roots_.push_back(root);
  adopt(*root, slot);
  if (at) {
    // World placement before any hook runs, so on_create sees where the copy stands.
    root->set_position(at->position);
    root->set_rotation(at->rotation);
  }
  activate_built({root.get()});
  return root.get();
}

// Only queues the request, so pointers held by the running phase stay good until flush_removals.
// Asking twice has no further effect.
void Runtime::remove(SceneObject& object) {
  if (object.removal_pending_ || object.removed_) return;
  object.removal_pending_ = true;
  removals_.push_back(object.weak_from_this());
}

void Runtime::keep_across_loads(SceneObject& object) {
  // Made a root first, because tear_down_scenes decides by the slot of each root what to destroy.
  if (object.parent_) object.set_parent(nullptr, true);
  hierarchy_reordered();  // kept objects come first
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Every descendant is marked too, since objects created below one later inherit its slot.
    o->scene_slot_ = kKeptSlot;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
}

void Runtime::destroy_object(SceneObject& object) {
  if (object.removed_) return;
  // Holds the subtree in memory through the hooks and the unlinking, until this function returns.
  std::shared_ptr<SceneObject> keep = object.shared_from_this();
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  // All hooks run before anything is marked removed, so each on_disable and on_remove still finds
  // the whole subtree in place and by name. A component that never had on_create gets no
  // on_remove.
  for (SceneObject* o : order) {
    for (auto& c : o->components_) {
      component_became_dead(*c);
      if (c->created_) c->on_remove();
    }
  }
  for (SceneObject* o : order) {
    // Set before sync_index, which reads it to decide that the components are no longer live.
    o->removed_ = true;
    unindex(names_, *o, o->name_);
    unindex(tags_, *o, o->tag_);
    for (auto& c : o->components_) {
      sync_index(*c);
      drop_tasks_of(*c);
    }
  }
  // Only the top object is unlinked; its descendants go with it. The order numbers stay usable, as
  // taking objects out does not change how the rest compare.
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  index_.drop_dead();  // before the components' memory goes with `keep`
  structure_changed();
}

void Runtime::flush_removals() {
  // Removal hooks may ask for more removals, which the next round handles. An object already freed
  // along with its parent fails to lock and is skipped.
  while (!removals_.empty()) {
    auto batch = std::move(removals_);
    removals_.clear();
    for (auto& w : batch)
      if (auto o = w.lock()) destroy_object(*o);
  }
  reap_tasks();
}

// A plain name goes through the index; anything with a slash is walked from the roots. When
// several active objects share the name, the lowest order_ wins: entries numbered 7 and 3 give the
// one numbered 3. Renumbering is put off until a second match makes the order matter.
SceneObject* Runtime::find(std::string_view name_or_path) const {
  if (name_or_path.find('/') != std::string_view::npos) {
    SceneObject* o = find_path(name_or_path);
    return o && o->active_in_hierarchy() ? o : nullptr;
  }
  auto it = names_.find(name_or_path);
  if (it == names_.end()) return nullptr;
  SceneObject* found = nullptr;
  bool numbered = false;
  for (SceneObject* o : it->second) {
    if (o->removed_ || !o->active_in_hierarchy()) continue;
    if (!found) {
      found = o;
      continue;
    }
    if (!numbered) {  // more than one: the first in scene order wins
      renumber_if_stale();
      numbered = true;
    }
    if (o->order_ < found->order_) found = o;
  }
  return found;
}

// "A/B/C" looks for a root "A" and hands "B/C" to its descendants. Roots may share a name, so a
// failed descent moves on to the next "A".
SceneObject* Runtime::find_path(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name_ != first || r->removed_) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneObject* o = r->find_descendant(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> Runtime::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto it = tags_.find(tag);
  if (it == tags_.end()) return out;
  for (SceneObject* o : it->second)
    if (!o->removed_ && o->active_in_hierarchy()) out.push_back(o);
  if (out.size() > 1) {
    renumber_if_stale();
    std::sort(out.begin(), out.end(), [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
  }
  return out;
}

void Runtime::for_each_object(const std::function<void(SceneObject&)>& fn) const {
  std::vector<SceneObject*> stack;
  auto walk = [&](SceneObject* root) {
    stack.push_back(root);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      fn(*o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
  };
  const auto roots = roots_;  // fn may not change the hierarchy, but a copy keeps us safe
  for (const auto& r : roots)
    if (r->scene_slot_ == kKeptSlot) walk(r.get());
  for (const auto& r : roots)
    if (r->scene_slot_ != kKeptSlot) walk(r.get());
}

// ---------------------------------------------------------------- tasks

void Runtime::start_task(Component& owner, std::string name, Task task) {
  // The record takes over the coroutine handle and must destroy it. The task then runs at once,
  // inside this call, up to its first wait.
  Task::Handle h = task.release();
  if (!h) return;
  auto rec = std::make_unique<TaskRecord>();
  rec->seq = next_task_seq_++;
  rec->owner = &owner;
  rec->owner_object = owner.object().weak_from_this();
  rec->name = std::move(name);
  rec->handle = h;
  // Records live on the heap, so this pointer stays good when tasks_ grows.
  h.promise().record = rec.get();
  TaskRecord& r = *rec;
  tasks_.push_back(std::move(rec));
  resume(r);
}

void Runtime::resume(TaskRecord& rec) {
  rec.wait = WaitKind::none;
  // While this is set, stopping the task only marks it finished. Destroying a coroutine frame that
  // is still executing is undefined behaviour, so the frame is freed below once control has come
  // back.
  rec.running = true;
  rec.handle.resume();
  rec.running = false;
  if (rec.handle.done()) {
    // An exception ends only the task that threw it: it is logged here and goes no further.
    if (auto failure = rec.handle.promise().failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        log_.write("Task \"" + rec.name + "\" on " + rec.owner->object().path() + " failed: " + e.what());
      } catch (...) {
        log_.write("Task \"" + rec.name + "\" on " + rec.owner->object().path() + " failed");
      }
    }
    rec.finished = true;
  }
  if (rec.finished && rec.handle) {
    rec.handle.destroy();
    rec.handle = {};
  }
}

// Works in two passes, because a resumed task may start others and so grow tasks_ during the walk.
// Tasks started meanwhile are not in the due list.
void Runtime::resume_tasks(bool physics) {
  std::vector<TaskRecord*> due;
  for (auto& t : tasks_) {
    if (t->finished || !t->handle) continue;
    if (t->owner_object.expired()) {
      t->finished = true;
      continue;
    }
    bool ready = false;
    switch (t->wait) {
      // No frame test here: a wait asked for in on_physics_step ends with that same step, while
      // one asked for by a task being resumed lasts until the next.
      case WaitKind::next_physics_step: ready = physics; break;
      // A wait asked for in frame 10, even before its task phase, ends in frame 11 at the
      // earliest.
      case WaitKind::next_frame: ready = !physics && t->asked_in_frame < frame_; break;
      case WaitKind::seconds: ready = !physics && t->asked_in_frame < frame_ && time_ + 1e-9 >= t->wake_time; break;
      case WaitKind::realtime_seconds:
        // Unscaled time keeps this wait going at time scale 0, though each frame adds at most
        // kMaxFrameDt to it.
        ready = !physics && t->asked_in_frame < frame_ && unscaled_time_ + 1e-9 >= t->wake_time;
        break;
      case WaitKind::none: break;
    }
    if (ready) due.push_back(t.get());
  }
  for (TaskRecord* t : due)
    if (!t->finished && t->handle) resume(*t);
  reap_tasks();
}

// A running record is kept even when finished, since resume() still uses it. The remaining records
// keep their order, and with it the order in which tasks resume.
void Runtime::reap_tasks() {
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                              [](const auto& t) {
                                if (!t->finished || t->running) return false;
                                if (t->handle) t->handle.destroy();
                                return true;
                              }),
               tasks_.end());
}

// Stops all unfinished tasks of that name on the owner. The frame is freed now, but the record
// stays until reap_tasks, so a loop over tasks_ is not upset.
void Runtime::stop_task(Component& owner, std::string_view name) {
  for (auto& t : tasks_)
    if (t->owner == &owner && !t->finished && t->name == name) {
      t->finished = true;
      if (!t->running && t->handle) {
        t->handle.destroy();
        t->handle = {};
      }
    }
}

void Runtime::stop_all_tasks(Component& owner) { drop_tasks_of(owner); }

void Runtime::drop_tasks_of(const Component& c) {
  for (auto& t : tasks_)
    if (t->owner == &c && !t->finished) {
      t->finished = true;
      if (!t->running && t->handle) {
        t->handle.destroy();
        t->handle = {};
      }
    }
}

bool Runtime::task_running(const Component& owner, std::string_view name) const {
  for (const auto& t : tasks_)
    if (t->owner == &owner && !t->finished && t->name == name) return true;
  return false;
}

size_t Runtime::task_count() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

// ---------------------------------------------------------------- scenes

bool Runtime::load_scene(std::string_view name) {
  try {
    if (content_.build_list().index_of(name) < 0) {
      log_.write("Scene \"" + std::string(name) + "\" is not in the build list");
      return false;
    }
  } catch (const ContentError& e) {
    log_.write(e.what());
    return false;
  }
  // A second ask while one is pending changes the target, not when the fade began.
  const double asked_at = pending_scene_ ? pending_scene_->asked_at : unscaled_time_;
  // A repeated ask keeps the first one's timing: asking for A at 10.0 with a 0.5 fade and for B at
  // 10.3 still switches at about 10.5, to B.
  double fade_out = pending_scene_ ? pending_scene_->fade_out : (scene_fade_.out ? scene_fade_.out(*this) : 0.0);
  // An infinite length would hold the switch back forever, so unusable answers mean no fade.
  if (!std::isfinite(fade_out) || fade_out < 0.0) fade_out = 0.0;
  pending_scene_ = PendingScene{std::string(name), frame_, asked_at, fade_out};
  return true;
}

double Runtime::scene_fade_out_progress() const {
  if (!pending_scene_ || pending_scene_->fade_out <= 0.0) return -1.0;
  return std::clamp((unscaled_time_ - pending_scene_->asked_at) / pending_scene_->fade_out, 0.0, 1.0);
}

bool Runtime::load_scene(int build_index) {
  try {
    const auto& list = content_.build_list();
    if (build_index < 0 || build_index >= static_cast<int>(list.scenes.size())) {
      log_.write("No scene with build index " + std::to_string(build_index));
      return false;
    }
    return load_scene(list.scenes[static_cast<size_t>(build_index)]);
  } catch (const ContentError& e) {
    log_.write(e.what());
    return false;
  }
}

void Runtime::tear_down_scenes() {
  // Copied first because destroy_object erases from roots_.
  std::vector<std::shared_ptr<SceneObject>> doomed;
  for (const auto& r : roots_)
    if (r->scene_slot_ != kKeptSlot) doomed.push_back(r);
  for (auto& r : doomed) destroy_object(*r);
  flush_removals();
  // Starts that never happened belong to the old scene.
  std::erase_if(pending_starts_, [](const auto& p) { return p.first.expired(); });
}

void Runtime::build_scene(const std::shared_ptr<const CompiledFile>& file, const std::string& name, int index) {
  // A fresh slot, set before any hook runs, so roots created by the new scene's hooks belong to it
  // and go when it is torn down.
  const int slot = ++scene_slot_;
  auto roots = content_.build(*file, *this, nullptr, slot);
  std::vector<SceneObject*> raw;
  for (auto& r : roots) {
    roots_.push_back(r);
    adopt(*r, slot);
    raw.push_back(r.get());
  }
  scene_name_ = name;
  scene_index_ = index;
  *scene_settings_ = file->settings;
  fixed_dt_ = scene_settings_->contains("physics_step") ? (*scene_settings_)["physics_step"].get<double>() : 0.02;
  // Time left over from the old scene must not cause a physics step in the new one.
  accumulator_ = 0.0;
  frames_in_scene_ = 0;
  scene_age_ = 0.0;
  for (auto& s : systems_) s->scene_loaded(*this, *scene_settings_);
  // Comes last, so the hooks find all roots adopted, the settings in place and the systems already
  // told of the scene.
  activate_built(raw);
}

void Runtime::load_scene_now(std::string_view name) {
  auto file = content_.scene(name);  // throws before anything changes
  const int index = content_.build_list().index_of(name);
  pending_scene_.reset();
  tear_down_scenes();
  build_scene(file, std::string(name), index);
  came_by_switch_ = false;
}

// Waits for both a later frame than the request and the end of the fade-out, measured in unscaled
// time so a paused game can still change scenes.
void Runtime::switch_scene() {
  if (!pending_scene_ || pending_scene_->asked_in_frame >= frame_) return;
  // A hair's tolerance: frame times summed in floating point land a little short of the fade.
  if (unscaled_time_ - pending_scene_->asked_at < pending_scene_->fade_out - 1e-9) return;
  const std::string name = pending_scene_->name;
  // Cleared before loading, so a scene that fails to load is not tried again every frame; the old
  // scene simply plays on.
  pending_scene_.reset();
  std::shared_ptr<const CompiledFile> file;
  try {
    file = content_.scene(name);
  } catch (const ContentError& e) {
    log_.write("Scene \"" + name + "\" cannot be loaded: " + e.what());
    return;
  }
  tear_down_scenes();
  build_scene(file, name, content_.build_list().index_of(name));
  came_by_switch_ = true;
}

}  // namespace qv
