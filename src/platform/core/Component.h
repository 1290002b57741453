#pragma once
// The base of every behaviour attached to a scene object.
//
// Hooks, and when the runtime calls them (see Runtime.h for the order of one frame):
//  on_create        once, when the object is first active in the hierarchy, after the content's
//                   field values were applied. When a scene loads, every component of the scene
//                   is created (in scene order) before any of them starts.
//  on_enable        after on_create, and each time the component or its object becomes enabled
//                   and active again. on_disable is its mirror.
//  on_scene_start   once, before the component's first physics step or frame step; objects made
//                   later get theirs before their first step too.
//  on_physics_step  every fixed physics step, before the world steps.
//  on_frame         every frame.
//  on_contact_*     after a physics step, for contacts that began, persisted or ended in it.
//  on_trigger_*     after a physics step, for trigger overlaps that began or ended in it.
//  on_remove        when the object is removed at the end of a frame (or with its scene).
// In every hook a component may create and remove objects, start and stop tasks, change
// bodies and load scenes: removals and scene changes take effect at the end of the frame, so
// the rest of the hook still runs. Only enabled components of active objects get step, contact
// and trigger hooks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <type_traits>

#include "platform/core/ComponentIndex.h"
#include "platform/core/Contact.h"
#include "platform/core/Refs.h"
#include "platform/core/Task.h"

namespace qv {

class Runtime;
class SceneObject;
class ComponentIndex;
struct ComponentClass;
struct ComponentType;
template <class C>
class TypeBuilder;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  Runtime& runtime() const { return *runtime_; }
  // The content type this component was registered as; null for components added by code
  // with a class the registry does not know.
  const ComponentType* type() const { return type_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool is_live() const;

  template <class T>
  T* get_component() const;

  // Tasks owned by this component. A named task can be stopped by its name; starting a task
  // runs it at once up to its first wait.
  void start_task(Task task);
  void start_task(std::string name, Task task);
  void stop_task(std::string_view name);
  void stop_all_tasks();
  bool task_running(std::string_view name) const;

  void log(std::string_view line) const;
  // Writes the line the first time this component asks, and never again: a content fault found
  // at every check is told once, not once a frame. With a `key`, lines of that key count as one
  // (the first is written), for a fault whose wording changes with what is found.
  void log_once(std::string_view line) const { log_once(line, line); }
  void log_once(std::string_view key, std::string_view line) const;

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_scene_start() {}
  virtual void on_physics_step() {}
  virtual void on_frame() {}
  virtual void on_contact_begin(const Contact&) {}
  virtual void on_contact_persist(const Contact&) {}
  virtual void on_contact_end(const Contact&) {}
  virtual void on_trigger_begin(SceneObject& /*other*/) {}
  virtual void on_trigger_end(SceneObject& /*other*/) {}
  virtual void on_remove() {}

 private:
  friend class Runtime;
  friend class SceneObject;
  friend class ContentLibrary;
  friend class ComponentIndex;
  template <class T>
  friend T* component_as(Component* c);
  SceneObject* object_ = nullptr;
  Runtime* runtime_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool enable_seen_ = false;  // on_enable was called and on_disable not since: live
  bool listed_ = false;       // live, as the runtime's index knows it
  bool indexed_ = false;      // in the index's lists (until they drop it after it dies)
  ComponentClass* class_ = nullptr;  // set when attached to an object
  uint64_t attach_seq_ = 0;          // its place among the components of its object
  mutable std::vector<std::string> logged_once_;  // keys of log_once
};

}  // namespace qv

#include "platform/core/SceneObject.h"

namespace qv {

template <class T>
T* component_as(Component* c) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, Component>) {
    return c;
  } else {
    if (!c->class_) return dynamic_cast<T*>(c);  // not attached yet
    if (!ComponentIndex::is_a<T>(*c->class_, *c)) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);  // an interface beside Component: known to succeed
  }
}

template <class T>
T* Component::get_component() const {
  return object_->get_component<T>();
}

template <class T>
Ref<T>::Ref(T* component) {
  if (component) {
    object_ = component->object().weak_from_this();
    raw_ = component;
  }
}

}  // namespace qv
