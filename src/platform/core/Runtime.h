#pragma once
// The runtime: the loaded scenes and their objects, game time, the task scheduler, the engine
// systems, and the frame loop that drives them. The window and the headless runner both call
// run_frame() with the frame's duration; nothing here reads a clock.
//
// One frame, in this order (run_frame):
//   1. Time: the frame's duration (clamped to kMaxFrameDt) times the time scale is added to game
//      time and to the physics accumulator.
//   2. Scene-start steps of components not yet started (objects made since the last frame).
//   3. Physics steps, zero or more, while the accumulator holds a fixed step (at most
//      kMaxPhysicsStepsPerFrame; the rest is dropped so a slow machine slows the game instead of
//      freezing it). Each step: the components' on_physics_step, then every system's
//      physics_step (the world steps; contacts and trigger overlaps recorded during it are
//      dispatched after it), then tasks waiting for the physics step.
//   4. Input: every system's poll_input fills the input state.
//   5. Scene-start steps again, for components made during 3 and 4.
//   6. Frame steps: on_frame of every live, started component, in scene order.
//   7. Tasks: those whose wait is over resume, in the order they were started.
//   8. Late systems (animation, audio, ad events), then drawing (systems' draw).
//   9. Removals asked for during the frame take effect (on_remove, tasks end).
//  10. Scene switch: a scene asked for in an earlier frame, and at least its fade-out ago,
//      replaces the loaded ones.
// Objects made during a phase take part from their next phase on. A time scale of 0 holds
// physics steps, waits and animations; frame steps still run.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/Refs.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Task.h"

namespace qv {

class ContentLibrary;
class PreferenceStore;
class Random;
class WallClock;
struct CompiledFile;

enum class FramePhase { idle, start, physics, input, frame, tasks, late, draw, removal, scene_switch };

struct TaskRecord {
  uint64_t seq = 0;
  Component* owner = nullptr;
  std::weak_ptr<SceneObject> owner_object;
  std::string name;
  Task::Handle handle;
  WaitKind wait = WaitKind::none;
  double wake_time = 0.0;
  uint64_t asked_in_frame = 0;
  bool finished = false;
  bool running = false;
};

class Runtime {
 public:
  static constexpr double kMaxFrameDt = 0.25;
  static constexpr int kMaxPhysicsStepsPerFrame = 8;
  static constexpr int kKeptSlot = -1;

  Runtime(ContentLibrary& content, DebugLog& log);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- Services the components reach through the runtime (never through globals).
  ContentLibrary& content() const { return content_; }
  DebugLog& log() const { return log_; }
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }
  Random& random() { return *random_; }
  void set_prefs(PreferenceStore* prefs) { prefs_ = prefs; }
  PreferenceStore& prefs() const;
  bool has_prefs() const { return prefs_ != nullptr; }
  void set_wall_clock(WallClock* clock) { clock_ = clock; }
  const WallClock& wall_clock() const;

  void add_system(std::unique_ptr<EngineSystem> system);
  // The first system that is a T, or null; the answer is kept until a system is added.
  template <class T>
  T* system() const {
    const size_t slot = lookup_slot<T>();
    if (slot < system_cache_.size() && system_cache_[slot].known) return static_cast<T*>(system_cache_[slot].system);
    T* found = nullptr;
    for (const auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    if (system_cache_.size() <= slot) system_cache_.resize(slot + 1);
    system_cache_[slot] = {true, found};
    return found;
  }

  void for_each_system(const std::function<void(const EngineSystem&)>& fn) const {
    for (const auto& s : systems_) fn(*s);
  }

  // --- Leaving the game (the exit confirmation's "yes"): the window ends its loop after the
  // frame; headless runs note it in the log and go on.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // --- The screen, in pixels (the window's drawable size, or the runner's --screen).
  Vec2 screen_size() const { return screen_size_; }
  void set_screen_size(Vec2 pixels) { screen_size_ = pixels; }

  // --- Time.
  double time() const { return time_; }                  // game seconds since the runtime began
  double unscaled_time() const { return unscaled_time_; }
  double delta_time() const { return delta_time_; }      // this frame, scaled
  double unscaled_delta_time() const { return unscaled_delta_; }
  double fixed_delta_time() const { return fixed_dt_; }
  void set_fixed_delta_time(double dt);
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }
  uint64_t frame_count() const { return frame_; }
  FramePhase phase() const { return phase_; }

  void run_frame(double frame_dt);

  // Where the clocks stand between two frames. A replay starts a fresh runtime from the clocks a
  // recording began with, so every sum of frame times, and so every physics step, falls exactly
  // as it did.
  struct ClockState {
    double time = 0.0, unscaled_time = 0.0, accumulator = 0.0;
    float time_scale = 1.0f;
    uint64_t frame = 0;
  };
  ClockState clock_state() const { return {time_, unscaled_time_, accumulator_, time_scale_, frame_}; }
  // Between frames only (tasks already waiting keep their wake times).
  void restore_clock(const ClockState& c) {
    time_ = c.time;
    unscaled_time_ = c.unscaled_time;
    accumulator_ = c.accumulator;
    set_time_scale(c.time_scale);
    frame_ = c.frame;
  }

  // --- Scenes.
  // Asks for the scene by name; it replaces the loaded scenes at the end of a later frame.
  // Returns false (and logs why) when the name is not in the build list.
  bool load_scene(std::string_view name);
  bool load_scene(int build_index);
  bool scene_load_pending() const { return pending_scene_.has_value(); }
  // How scene changes fade. `out`: how long a switch waits after it is asked for, in unscaled
  // seconds, so the old scene can fade out; asked at each load_scene (the game's answer may
  // follow a player's setting). Play goes on meanwhile; the headless runner waits just the
  // same, so a run sees the same scenes at the same times with or without a window. `in` and
  // `color` are for the drawing: the veil the change passes through and how long it takes to
  // thin over a scene that replaced another. No fade by default.
  struct SceneFade {
    std::function<double(const Runtime&)> out;
    double in = 0.0;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
  };
  void set_scene_fade(SceneFade fade) { scene_fade_ = std::move(fade); }
  const SceneFade& scene_fade() const { return scene_fade_; }
  // How far the pending switch's fade-out has gone, 0 to 1; -1 with no switch pending or one
  // that does not fade.
  double scene_fade_out_progress() const;
  // Unscaled seconds the loaded scene has run, not counting its first frame (which may carry
  // the time its building took), so a fade-in starts from the first frame the player sees.
  double scene_age() const { return scene_age_; }
  // Whether the loaded scene replaced another through load_scene (not load_scene_now).
  bool scene_came_by_switch() const { return came_by_switch_; }
  // Loads at once, outside the frame loop: for the first scene and for tests. Throws
  // ContentError when the scene cannot be built; nothing changes then.
  void load_scene_now(std::string_view name);
  const std::string& active_scene_name() const { return scene_name_; }
  int active_scene_build_index() const { return scene_index_; }
  const nlohmann::json& scene_settings() const { return *scene_settings_; }

  // --- Objects.
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  template <class T>
  T& add_component(SceneObject& object) {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach_component(object, std::move(c), hooks_of<T, Component>());
    return ref;
  }
  // Copies a template. Logs and returns null when it cannot be built (the loader already checked
  // every template that content names, so this only fails for names made up in code).
  SceneObject* instantiate(const TemplateRef& name, Vec2 position, float rotation, SceneObject* parent = nullptr);
  SceneObject* instantiate(const TemplateRef& name, SceneObject* parent = nullptr);
  // Removes the object and its children at the end of the frame.
  void remove(SceneObject& object);
  // The object outlives scene loads from now on (it must be a root).
  void keep_across_loads(SceneObject& object);

  // The first object with this name (or "A/B" path from a root) among active objects, or null.
  SceneObject* find(std::string_view name_or_path) const;
  // The object at this path whether active or not.
  SceneObject* find_path(std::string_view path) const;
  // Every active object with the tag, in scene order.
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  // The first live T in scene order (enabled, on an active object), or null.
  template <class T>
  T* find_first() const {
    return components<T>().front();
  }
  // Every live T (enabled, on an active object) in scene order, from the index: no walk of the
  // scene. The range is valid until the scene changes; a loop whose calls may change it (make,
  // remove, enable or disable anything) copies it first.
  template <class T>
  LiveRange<T> components() const {
    LiveList& l = index_.list<T>([this](auto&& add) { visit_live(add); });
    settle(l);
    return LiveRange<T>(&l.entries);
  }
  // The live components of a stepping list (FrameStepping, PhysicsStepping), in scene order.
  template <class Tag>
  LiveRange<Component> stepping() const {
    LiveList& l = index_.list<Tag>([this](auto&& add) { visit_live(add); });
    settle(l);
    return LiveRange<Component>(&l.entries);
  }
  // Whether `a` comes before `b` in scene order (their objects' order, then their order on the
  // object): merges the lists of several classes the way a walk of the scene would.
  bool before_in_scene(const Component& a, const Component& b) const {
    renumber_if_stale();
    const uint64_t oa = a.object_->order_, ob = b.object_->order_;
    return oa != ob ? oa < ob : a.attach_seq_ < b.attach_seq_;
  }
  // Visits every object (active or not) depth first, kept objects first, then scenes.
  void for_each_object(const std::function<void(SceneObject&)>& fn) const;
  const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

  // --- Tasks (components call these through their own start_task / stop_task).
  void start_task(Component& owner, std::string name, Task task);
  void stop_task(Component& owner, std::string_view name);
  void stop_all_tasks(Component& owner);
  bool task_running(const Component& owner, std::string_view name) const;
  size_t task_count() const;

  // --- Used by the content builder and the systems.
  // `hooks` tells which step hooks the class has; a component of a registered content type
  // carries its own.
  void attach_component(SceneObject& object, std::unique_ptr<Component> component, ComponentHooks hooks = {});
  uint64_t next_transform_stamp() { return ++transform_epoch_; }
  // Grows whenever an object is made, removed, moved in the hierarchy, shown or hidden, or a
  // component is enabled or disabled. What is worked out from all of that (the user
  // interface's layout) is kept until it grows.
  uint64_t structure_revision() const { return structure_revision_; }
  void structure_changed() {
    ++structure_revision_;
    if (watched_moves_.empty()) return;
    watched_moves_.clear();
    ++watched_listing_;
  }
  // The watched objects (SceneObject::watch_transform) whose transform was set since the
  // structure last changed, each once, in the order they first moved; the list empties when
  // structure_revision() grows, which tells a keeper to work everything out again anyway.
  // watched_move_revision() grows with every such move: a keeper remembers it when it last
  // looked, and the listed objects whose SceneObject::watched_move_revision() is greater moved
  // since. Neither is a walk of the scene. Objects removed from the scene are never listed.
  uint64_t watched_move_revision() const { return watched_move_revision_; }
  const std::vector<SceneObject*>& watched_moves() const { return watched_moves_; }
  // Calls on_create / on_enable for the components of freshly built objects, in scene order.
  void activate_built(const std::vector<SceneObject*>& roots);

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NameIndex = std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>>;
  friend class SceneObject;
  friend class Component;
  friend struct TaskWait;
  struct Placement {
    Vec2 position;
    float rotation;
  };
  SceneObject* copy_template(const TemplateRef& name, SceneObject* parent, const Placement* at);
  void flush_starts();
  void physics_step();
  // The started, live components with that step hook, in scene order.
  void collect_steppers(bool physics, std::vector<Component*>& out);
  template <class Add>
  void visit_live(Add&& add) const {
    for_each_object([&](SceneObject& o) {
      for (const auto& c : o.components_)
        if (c->listed_) add(*c, *c->class_);
    });
  }
  // Drops dead entries and puts the list in scene order.
  void settle(LiveList& l) const;
  void renumber_if_stale() const;
  void hierarchy_reordered();
  void watched_moved(SceneObject& o) {
    if (!o.adopted_ || o.removed_) return;  // nothing keeps it, and the list must not outlive it
    o.watched_move_ = ++watched_move_revision_;
    if (o.watched_listing_ == watched_listing_) return;
    o.watched_listing_ = watched_listing_;
    watched_moves_.push_back(&o);
  }
  // A name (or, with `tag`, a tag) of an adopted object changed.
  void object_renamed(SceneObject& o, const std::string& old_value, bool tag);
  void index_name(SceneObject& o);
  // Tells the index whether the component is live now.
  void sync_index(Component& c) {
    const SceneObject& o = *c.object_;
    const bool live = c.enabled_ && o.adopted_ && !o.removed_ && o.active_in_hierarchy();
    if (live == c.listed_) return;
    structure_changed();
    index_.set_live(c, live);
  }
  static void unindex(NameIndex& index, SceneObject& o, const std::string& key);
  void resume_tasks(bool physics);
  void resume(TaskRecord& rec);
  void flush_removals();
  void switch_scene();
  void build_scene(const std::shared_ptr<const CompiledFile>& file, const std::string& name, int index);
  void destroy_object(SceneObject& object);
  void component_became_live(Component& c);
  void component_became_dead(Component& c);
  void drop_tasks_of(const Component& c);
  void adopt(SceneObject& root, int slot);
  void reap_tasks();
  void tear_down_scenes();

  ContentLibrary& content_;
  DebugLog& log_;
  InputState input_;
  std::unique_ptr<Random> random_;  // behind a pointer, so users of the runtime need not compile <random>
  PreferenceStore* prefs_ = nullptr;
  WallClock* clock_ = nullptr;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  struct CachedSystem {
    bool known = false;
    void* system = nullptr;
  };
  mutable std::vector<CachedSystem> system_cache_;  // by lookup slot

  // Live components by class, and objects by name: what lookups and per-frame loops read.
  mutable ComponentIndex index_;
  mutable bool order_stale_ = true;  // objects were made or moved in the hierarchy since numbering
  uint64_t next_attach_seq_ = 1;
  NameIndex names_;
  NameIndex tags_;
  std::vector<Component*> steppers_;  // reused by each step's collection

  double time_ = 0.0, unscaled_time_ = 0.0, delta_time_ = 0.0, unscaled_delta_ = 0.0;
  double fixed_dt_ = 0.02, accumulator_ = 0.0;
  float time_scale_ = 1.0f;
  bool quit_requested_ = false;
  Vec2 screen_size_{1920.0f, 1080.0f};
  uint64_t frame_ = 0;
  FramePhase phase_ = FramePhase::idle;

  std::vector<std::shared_ptr<SceneObject>> roots_;
  uint64_t next_object_id_ = 1;
  uint64_t transform_epoch_ = 0;
  uint64_t structure_revision_ = 0;
  uint64_t watched_move_revision_ = 0;
  uint64_t watched_listing_ = 1;  // grows each time watched_moves_ empties
  std::vector<SceneObject*> watched_moves_;
  std::vector<std::weak_ptr<SceneObject>> removals_;
  std::vector<std::pair<std::weak_ptr<SceneObject>, Component*>> pending_starts_;
  bool starts_may_run_ = false;  // something was queued or came alive since the last flush

  std::vector<std::unique_ptr<TaskRecord>> tasks_;
  uint64_t next_task_seq_ = 1;

  std::string scene_name_;
  int scene_index_ = -1;
  int scene_slot_ = 0;
  std::unique_ptr<nlohmann::json> scene_settings_;  // never null; an object
  struct PendingScene {
    std::string name;
    uint64_t asked_in_frame;
    double asked_at;  // unscaled
    double fade_out;
  };
  std::optional<PendingScene> pending_scene_;
  SceneFade scene_fade_;
  uint64_t frames_in_scene_ = 0;
  double scene_age_ = 0.0;
  bool came_by_switch_ = false;
};

}  // namespace qv
