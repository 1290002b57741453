#pragma once
// An object of a scene: a name, a tag, an active flag, a place in the hierarchy, a 2D transform
// and its components. Objects are owned by the runtime (roots) and by their parents (children);
// everyone else holds an ObjectRef.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec2.h"

namespace qv {

class Component;
class Runtime;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  SceneObject(Runtime& runtime, std::string name, uint64_t id);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Runtime& runtime() const { return *runtime_; }
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  // "Canvas/WinWindow/Retry": the names from the root down.
  std::string path() const;

  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;
  // Calls on_enable / on_disable (and on_create on first activation) of the components whose
  // effective state changes, in hierarchy order.
  void set_active(bool on);
  bool removal_pending() const { return removal_pending_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* child(std::string_view name) const;
  SceneObject* child_at(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // A descendant by relative path "A/B/C".
  SceneObject* find_descendant(std::string_view path) const;
  // Moves the object under `new_parent` (or to the roots of its scene when null). By default the
  // world position, rotation and scale stay as they were.
  void set_parent(SceneObject* new_parent, bool keep_world = true);
  bool is_descendant_of(const SceneObject& other) const;

  // Transform. Positions and rotations are world values unless named local; rotation is the z
  // angle in degrees, counter-clockwise.
  Vec2 position() const;
  void set_position(Vec2 world);
  Vec2 local_position() const { return local_position_; }
  void set_local_position(Vec2 p);
  float rotation() const;
  void set_rotation(float world_degrees);
  float local_rotation() const { return local_rotation_; }
  void set_local_rotation(float degrees);
  Vec2 local_scale() const { return local_scale_; }
  void set_local_scale(Vec2 s);
  Vec2 lossy_scale() const;
  Vec2 right() const;  // the object's x axis in the world
  Vec2 up() const;     // the object's y axis in the world
  Vec2 transform_point(Vec2 local) const;
  Vec2 inverse_transform_point(Vec2 world) const;
  // Grows whenever this object's or an ancestor's transform is set: lets the physics bridge
  // tell a body moved by code from one it moved itself.
  uint64_t transform_stamp() const;
  // From now on a change of this object's transform is listed by the runtime
  // (Runtime::watched_moves): for objects whose place on the screen is worked out from their
  // transforms and kept, such as user-interface elements, so the keeper works out again only
  // what moved. Setting a value the transform already has moves nothing.
  void watch_transform() { transform_watched_ = true; }
  // The runtime's Runtime::watched_move_revision() at this watched object's last move (0: never).
  uint64_t watched_move_revision() const { return watched_move_; }

  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Component;
  friend class ContentLibrary;
  Vec2 parent_transform_point(Vec2 local) const;
  // `changed`: the transform differs from before (a set to the same value leaves the watched
  // list alone, yet still counts for the physics bridge's stamp).
  void touch_transform(bool changed = true);
  void update_hierarchy_activity(bool was_active);

  Runtime* runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  uint64_t id_;
  bool active_ = true;
  bool removal_pending_ = false;
  bool removed_ = false;
  bool adopted_ = false;  // known to the runtime: hooks may run
  bool transform_watched_ = false;
  int scene_slot_ = 0;  // which loaded scene owns the object; kept objects use kKeptSlot
  SceneObject* parent_ = nullptr;
  std::vector<std::shared_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec2 local_position_;
  float local_rotation_ = 0.0f;
  Vec2 local_scale_{1.0f, 1.0f};
  uint64_t stamp_ = 0;
  uint64_t watched_move_ = 0;
  uint64_t watched_listing_ = 0;  // the runtime's listing the object was last put on
  uint64_t order_ = 0;  // place in scene order, as last numbered by the runtime
};

// Whether a component is a T, from its class record once known (no type test per call).
template <class T>
T* component_as(Component* c);

}  // namespace qv

#include "platform/core/Component.h"

namespace qv {

template <class T>
T* SceneObject::get_component() const {
  for (const auto& c : components_)
    if (auto* t = component_as<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = component_as<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy()) return nullptr;
  if (auto* t = get_component<T>()) return t;
  for (const auto& ch : children_)
    if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

}  // namespace qv
