/*
 * Keeps one node of the scene tree consistent: its name and tag, its activity, its place among
 * parent and children, and its 2D transform. Only local transform values are stored; world values
 * are worked out on demand by walking up the parents, and the world setters convert to local
 * before storing. Changes are written to the fields first and then reported to the runtime, so
 * whatever it calls sees the new state.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace qv {

ObjectRef::ObjectRef(SceneObject* object) {
  if (object) {
    // weak_from_this gives an empty pointer until a shared_ptr owns the object, so a reference
    // taken inside a constructor would hold only the raw pointer.
    weak_ = object->weak_from_this();
    raw_ = object;
  }
}

SceneObject::SceneObject(Runtime& runtime, std::string name, uint64_t id)
    : runtime_(&runtime), name_(std::move(name)), id_(id) {}

SceneObject::~SceneObject() = default;

void SceneObject::set_name(std::string n) {
  if (n == name_) return;
  std::string old = std::move(name_);
  name_ = std::move(n);
  // The flag tells a name change (false) from a tag change (true, in set_tag). The old value is
  // passed along because name_ already holds the new one.
  runtime_->object_renamed(*this, old, false);
}

void SceneObject::set_tag(std::string t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  runtime_->object_renamed(*this, old, true);
}

std::string SceneObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

bool SceneObject::active_in_hierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::set_active(bool on) {
  if (active_ == on) return;
  // Taken before the flag flips, since the update compares old and new effective state: switching
  // on a child of an inactive parent gives false both times, and no hook runs.
  const bool was = active_in_hierarchy();
  active_ = on;
  if (adopted_) runtime_->structure_changed();
  update_hierarchy_activity(was);
}

void SceneObject::update_hierarchy_activity(bool was_active) {
  const bool now = active_in_hierarchy();
  if (was_active == now || removed_) return;
  // Each component of the subtree whose effective state flips hears about it, depth first.
  std::vector<SceneObject*> stack{this};
  // Filled completely before the first hook runs, so a hook that reparents objects does not
  // disturb the walk over children_.
  std::vector<SceneObject*> order;
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o != this && !o->active_) continue;  // its subtree stays inactive either way
    order.push_back(o);
    // Pushed in reverse so that the first child is popped first: children A (with child A1) and B
    // give the order this, A, A1, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  // The index first, so lookups made from the hooks see the whole change.
  for (SceneObject* o : order)
    for (auto& c : o->components_) runtime_->sync_index(*c);
  for (SceneObject* o : order)
    for (auto& c : o->components_) {
      if (now) runtime_->component_became_live(*c);
      else runtime_->component_became_dead(*c);
    }
}

SceneObject* SceneObject::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// For "A/B" the first round looks up "A" and cuts the path to "B"; the second finds no slash,
// looks up "B" and stops. A missing step makes o null and ends the loop.
SceneObject* SceneObject::find_descendant(std::string_view path) const {
  const SceneObject* o = this;
  while (o && !path.empty()) {
    const size_t slash = path.find('/');
    o = o->child(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // o still equals this only when the path was empty, which yields null and not the object itself.
  return const_cast<SceneObject*>(o == this ? nullptr : o);
}

bool SceneObject::is_descendant_of(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::set_parent(SceneObject* new_parent, bool keep_world) {
  // Parenting an object to itself or to its own descendant would close a loop, and every walk up
  // parent_ would then run forever.
  if (new_parent == parent_ || new_parent == this || (new_parent && new_parent->is_descendant_of(*this))) return;
  // World values and activity depend on the parent chain, so they must be read before parent_
  // changes.
  const Vec2 world_pos = position();
  const float world_rot = rotation();
  const Vec2 world_scale = lossy_scale();
  const bool was_active = active_in_hierarchy();
  // The list being erased from may hold the only other owning pointer; self keeps the object alive
  // until the new list has it.
  std::shared_ptr<SceneObject> self = shared_from_this();
  auto& roots = runtime_->roots_;
  auto& from = parent_ ? parent_->children_ : roots;
  from.erase(std::remove(from.begin(), from.end(), self), from.end());
  parent_ = new_parent;
  if (new_parent) {
    new_parent->children_.push_back(self);
    scene_slot_ = new_parent->scene_slot_;
  } else {
    roots.push_back(self);
  }
  if (keep_world) {
    const Vec2 ps = parent_ ? parent_->lossy_scale() : Vec2{1, 1};
    // Divides the parent's scale out: world scale 6 under a parent of scale 2 gives local 3. A
    // parent axis of scale 0 cannot be divided out, so the world value is stored as it is.
    local_scale_ = {ps.x != 0 ? world_scale.x / ps.x : world_scale.x, ps.y != 0 ? world_scale.y / ps.y : world_scale.y};
    local_rotation_ = world_rot - (parent_ ? parent_->rotation() : 0.0f);
    local_position_ = parent_ ? parent_->inverse_transform_point(world_pos) : world_pos;
  }
  touch_transform();
  if (adopted_) runtime_->hierarchy_reordered();
  update_hierarchy_activity(was_active);
}

Vec2 SceneObject::parent_transform_point(Vec2 local) const {
  return parent_ ? parent_->transform_point(local) : local;
}

// Scales, rotates, then translates, and repeats this in each parent. With scale 2, rotation 90 and
// position (5, 0), local (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 SceneObject::transform_point(Vec2 local) const {
  const Vec2 s = local_scale_;
  return parent_transform_point(local_position_ + rotate({local.x * s.x, local.y * s.y}, local_rotation_));
}

// Undoes transform_point in the opposite order, outermost parent first: (5, 2) in the example
// there goes back through (0, 2) and (2, 0) to (1, 0). An axis of scale 0 has no inverse and gives
// 0.
Vec2 SceneObject::inverse_transform_point(Vec2 world) const {
  const Vec2 in_parent = parent_ ? parent_->inverse_transform_point(world) : world;
  const Vec2 r = rotate(in_parent - local_position_, -local_rotation_);
  return {local_scale_.x != 0 ? r.x / local_scale_.x : 0.0f, local_scale_.y != 0 ? r.y / local_scale_.y : 0.0f};
}

Vec2 SceneObject::position() const { return parent_transform_point(local_position_); }

void SceneObject::set_position(Vec2 world) {
  set_local_position(parent_ ? parent_->inverse_transform_point(world) : world);
}

void SceneObject::set_local_position(Vec2 p) {
  const bool changed = !(p == local_position_);
  local_position_ = p;
  touch_transform(changed);
}

float SceneObject::rotation() const { return local_rotation_ + (parent_ ? parent_->rotation() : 0.0f); }

void SceneObject::set_rotation(float world_degrees) {
  set_local_rotation(world_degrees - (parent_ ? parent_->rotation() : 0.0f));
}

void SceneObject::set_local_rotation(float degrees) {
  const bool changed = !(degrees == local_rotation_);
  local_rotation_ = degrees;
  touch_transform(changed);
}

void SceneObject::set_local_scale(Vec2 s) {
  const bool changed = !(s == local_scale_);
  local_scale_ = s;
  touch_transform(changed);
}

Vec2 SceneObject::lossy_scale() const {
  const Vec2 p = parent_ ? parent_->lossy_scale() : Vec2{1, 1};
  return {p.x * local_scale_.x, p.y * local_scale_.y};
}

Vec2 SceneObject::right() const { return rotate({1, 0}, rotation()); }
Vec2 SceneObject::up() const { return rotate({0, 1}, rotation()); }

void SceneObject::touch_transform(bool changed) {
  stamp_ = runtime_->next_transform_stamp();
  if (transform_watched_ && changed) runtime_->watched_moved(*this);
}

uint64_t SceneObject::transform_stamp() const {
  uint64_t s = stamp_;
  // The newest stamp on the chain counts, so moving an ancestor needs no write to its descendants:
  // own stamp 4 under a parent stamped 9 gives 9.
  for (const SceneObject* o = parent_; o; o = o->parent_) s = std::max(s, o->stamp_);
  return s;
}

}  // namespace qv
