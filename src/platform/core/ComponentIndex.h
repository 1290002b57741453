#pragma once
// The runtime's index of live components by class, so systems and lookups read lists instead
// of walking the scene and testing every component's type.
//
// A component is live while it is enabled, on an active object of the runtime that is not
// removed (Component::is_live): from the moment that holds, before its on_create or on_enable
// run, as every lookup of the scene has always seen it. The index holds, for every class anyone asked for (a component class, a base
// class or an interface such as Clickable), the live components that are one, in scene order
// (the order Runtime::for_each_object visits their objects, then their order on the object).
// Lists are kept as components come and go; sorting and dropping the dead are settled when a
// list is read, so a scene of a thousand objects costs nothing in a frame where none changes.
//
// Whether a concrete class is a T is asked once per class (and per runtime), never per frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qv {

class Component;
class SceneObject;

// A small number for every type the index or the system table is asked about, handed out on
// first use; shared by every runtime of the process.
size_t next_lookup_slot();
template <class T>
size_t lookup_slot() {
  static const size_t slot = next_lookup_slot();
  return slot;
}

// Which per-step hooks a class writes its own body for. The runtime calls on_frame and
// on_physics_step only on classes that do, so a crate with a body, a collider and a picture
// costs the frame loop nothing. Unknown (a class the runtime was given without its type):
// called, to be safe.
struct ComponentHooks {
  bool frame = true;
  bool physics = true;
};

// Sees through the class's own declarations: a hook declared in T or a base between T and
// Component counts; an inaccessible one (declared private) counts too, since it cannot be told.
template <class T, class Base>
constexpr ComponentHooks hooks_of() {
  ComponentHooks h;
  if constexpr (requires { &T::on_frame; }) h.frame = !std::is_same_v<decltype(&T::on_frame), void (Base::*)()>;
  if constexpr (requires { &T::on_physics_step; })
    h.physics = !std::is_same_v<decltype(&T::on_physics_step), void (Base::*)()>;
  return h;
}

// Lists of the index chosen by a class's step hooks instead of its type: the live components
// whose class writes on_frame, or on_physics_step, so a step walks only those.
struct FrameStepping {};
struct PhysicsStepping {};
template <class T>
inline constexpr bool is_stepping_list_v = std::is_same_v<T, FrameStepping> || std::is_same_v<T, PhysicsStepping>;

// What the index knows about one concrete class.
struct ComponentClass {
  std::type_index type;
  ComponentHooks hooks;
  // By lookup slot: 0 not asked yet, 1 is one, 2 is not.
  std::vector<uint8_t> kinds;
  // The lists its components belong to, worked out for the first `lists_checked` lists.
  std::vector<size_t> lists;
  size_t lists_checked = 0;
};

// One class's list. Entries keep the component and the same pointer as the asked-for class.
class LiveList {
 public:
  struct Entry {
    Component* component;
    void* as;  // the component as the list's class (a T*)
  };
  using Caster = void* (*)(Component*);

  LiveList(size_t slot, Caster caster) : slot_(slot), cast_(caster) {}
  size_t slot() const { return slot_; }
  void* cast(Component* c) const { return cast_(c); }

  std::vector<Entry> entries;
  bool unsorted = false;
  bool has_dead = false;

 private:
  size_t slot_;
  Caster cast_;
};

// A list read as T*, valid until the scene next changes (a component enabled or disabled, an
// object made, moved in the hierarchy or removed). Loops that call hooks copy it first.
template <class T>
class LiveRange {
 public:
  class iterator {
   public:
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    explicit iterator(const LiveList::Entry* p = nullptr) : p_(p) {}
    T* operator*() const { return static_cast<T*>(p_->as); }
    iterator& operator++() {
      ++p_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++p_;
      return old;
    }
    bool operator==(const iterator&) const = default;

   private:
    const LiveList::Entry* p_;
  };

  LiveRange() = default;
  explicit LiveRange(const std::vector<LiveList::Entry>* entries) : entries_(entries) {}
  iterator begin() const { return iterator(entries_ ? entries_->data() : nullptr); }
  iterator end() const { return iterator(entries_ ? entries_->data() + entries_->size() : nullptr); }
  size_t size() const { return entries_ ? entries_->size() : 0; }
  bool empty() const { return size() == 0; }
  T* operator[](size_t i) const { return static_cast<T*>((*entries_)[i].as); }
  T* front() const { return empty() ? nullptr : (*this)[0]; }
  const Component* component_at(size_t i) const { return (*entries_)[i].component; }

 private:
  const std::vector<LiveList::Entry>* entries_ = nullptr;
};

class ComponentIndex {
 public:
  // The class record of a component's dynamic type, made on first sight.
  ComponentClass& class_of(const Component& c, const ComponentHooks& hooks);

  // Whether the class is a T, asked of `sample` (an instance of it) the first time.
  template <class T>
  static bool is_a(ComponentClass& cls, const Component& sample) {
    const size_t slot = lookup_slot<T>();
    if (cls.kinds.size() <= slot) cls.kinds.resize(slot + 1, 0);
    uint8_t& k = cls.kinds[slot];
    if (k == 0) {
      // Every component is a Component: only a derived T needs the cast.
      if constexpr (std::is_same_v<T, FrameStepping>)
        k = cls.hooks.frame ? 1 : 2;
      else if constexpr (std::is_same_v<T, PhysicsStepping>)
        k = cls.hooks.physics ? 1 : 2;
      else if constexpr (std::is_base_of_v<T, Component>)
        k = 1;
      else
        k = dynamic_cast<const T*>(&sample) ? 1 : 2;
    }
    return k == 1;
  }

  // The list for T; made (and filled by `fill`, which hands over every live component) on first use.
  template <class T, class Fill>
  LiveList& list(Fill&& fill) {
    const size_t slot = lookup_slot<T>();
    if (slot < lists_.size() && lists_[slot]) return *lists_[slot];
    drop_dead();  // a component that died and lives again must not be missed by the new list
    if (lists_.size() <= slot) lists_.resize(slot + 1);
    lists_[slot] = std::make_unique<LiveList>(slot, [](Component* c) -> void* {
      if constexpr (is_stepping_list_v<T>)
        return c;
      else
        return dynamic_cast<T*>(c);
    });
    LiveList& l = *lists_[slot];
    l.unsorted = true;
    fill([&](Component& c, ComponentClass& cls) {
      if (is_a<T>(cls, c)) l.entries.push_back({&c, l.cast(&c)});
    });
    ++list_count_;
    return l;
  }
  LiveList* existing_list(size_t slot) const { return slot < lists_.size() ? lists_[slot].get() : nullptr; }

  // A component became live or stopped being live (attached to its object, which has its class).
  void set_live(Component& c, bool live);
  // Drops the entries of components that stopped being live (called before their memory goes).
  void drop_dead();
  // Marks every list for a sort (the hierarchy's order changed).
  void mark_unsorted();
  bool has_dead() const { return any_dead_; }
  void clear();

 private:
  const std::vector<size_t>& lists_of(ComponentClass& cls, const Component& sample);

  std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> classes_;
  std::vector<std::unique_ptr<LiveList>> lists_;  // by lookup slot
  size_t list_count_ = 0;
  bool any_dead_ = false;
  std::vector<Component*> dead_;  // stopped being live since the last drop
};

}  // namespace qv
