#pragma once
// Handles that content fields and class-wide values hold. A handle to a removed object or to a
// component of a removed object reads as null, so nothing ever dangles.

#include <memory>
#include <string>

namespace qv {

class SceneObject;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(SceneObject* object);  // NOLINT: implicit, as a pointer would be
  SceneObject* get() const { return weak_.expired() ? nullptr : raw_; }
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }

 private:
  std::weak_ptr<SceneObject> weak_;
  SceneObject* raw_ = nullptr;
};

// A component held by its object's lifetime; components are never removed on their own.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT: implicit, as a pointer would be
  T* get() const { return object_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  std::weak_ptr<SceneObject> object_;
  T* raw_ = nullptr;
};

// Content paths to assets and templates; the loader has checked that they exist.
struct SpriteRef {
  std::string path;  // relative to the content folder, e.g. "art/box.svg"
  bool empty() const { return path.empty(); }
  bool operator==(const SpriteRef&) const = default;
};

struct ClipRef {
  std::string name;  // a sound clip, e.g. "bounce"
  bool empty() const { return name.empty(); }
  bool operator==(const ClipRef&) const = default;
};

struct TemplateRef {
  std::string name;  // a template under content/templates, e.g. "Arrow" or "Prefabs/No Internet"
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

}  // namespace qv
