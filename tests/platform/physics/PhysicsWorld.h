#pragma once
// A runtime with the physics bridge over a tiny scene written in the test, and a probe component
// that keeps what its object heard.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/TempContent.h"

namespace qv::test {

struct Heard {
  std::string what;   // "contact_begin", "trigger_end", ...
  std::string other;  // path of the other party
  std::string own_collider, other_collider;  // contacts only
  uint64_t id = 0;
  int points = 0;
  Vec2 point;
  Vec2 normal;
  Vec2 relative_velocity;
  int step = 0;  // physics steps taken when it was heard
};

class ContactProbe : public Component {
 public:
  bool remove_self_on_begin = false;   // asks for the removal of its own object
  bool remove_other_on_begin = false;  // asks for the removal of the other party
  bool throw_on_begin = false;         // a faulty handler
  TemplateRef spawn_on_begin;         // copied at the first contact point
  std::vector<Heard> heard;

  static void describe(TypeBuilder<ContactProbe>& t) {
    t.field("remove_self_on_begin", &ContactProbe::remove_self_on_begin)
        .field("remove_other_on_begin", &ContactProbe::remove_other_on_begin)
        .field("throw_on_begin", &ContactProbe::throw_on_begin)
        .field("spawn_on_begin", &ContactProbe::spawn_on_begin);
  }

  int count(const std::string& what) const {
    int n = 0;
    for (const auto& h : heard) n += h.what == what ? 1 : 0;
    return n;
  }
  // Copies: the probe keeps hearing while a test looks.
  std::vector<Heard> of(const std::string& what) const {
    std::vector<Heard> out;
    for (const auto& h : heard)
      if (h.what == what) out.push_back(h);
    return out;
  }

  void on_contact_begin(const Contact& c) override {
    note("contact_begin", c);
    if (!spawn_on_begin.empty()) runtime().instantiate(spawn_on_begin, c.points[0], 0.0f);
    if (throw_on_begin) throw std::runtime_error("probe failed on purpose");
    if (remove_self_on_begin) runtime().remove(object());
    if (remove_other_on_begin) runtime().remove(*c.other);
  }
  void on_contact_persist(const Contact& c) override { note("contact_persist", c); }
  void on_contact_end(const Contact& c) override { note("contact_end", c); }
  void on_trigger_begin(SceneObject& other) override { heard.push_back({"trigger_begin", other.path(), "", "", 0, 0, {}, {}, {}, steps()}); }
  void on_trigger_end(SceneObject& other) override { heard.push_back({"trigger_end", other.path(), "", "", 0, 0, {}, {}, {}, steps()}); }

 private:
  int steps() const {
    const auto* p = runtime().system<PhysicsSystem>();
    return p ? static_cast<int>(p->physics_time() / runtime().fixed_delta_time() + 0.5) : 0;
  }
  void note(const char* what, const Contact& c) {
    heard.push_back({what, c.other->path(), c.own_collider->path(), c.other_collider->path(), c.id, c.point_count, c.points[0], c.normal,
                     c.relative_velocity, steps()});
  }
};

// Pushes its body toward where the pointer goes down, as a player's tap would.
class Launcher : public Component {
 public:
  float strength = 3.0f;
  static void describe(TypeBuilder<Launcher>& t) { t.field("strength", &Launcher::strength); }
  void on_frame() override {
    if (!runtime().input().pointer_went_down()) return;
    const Camera* cam = Camera::main_camera(runtime());
    auto* body = get_component<PhysicsBody>();
    if (!cam || !body) return;
    const Vec2 target = cam->screen_to_world(runtime().input().pointer_position(), runtime().screen_size());
    body->add_impulse((target - object().position()).normalized() * strength);
  }
};

inline TypeRegistry& physics_test_registry() {
  static TypeRegistry reg = [] {
    TypeRegistry r;
    register_engine_types(r);
    register_physics_types(r);
    r.add<ContactProbe>("ContactProbe");
    r.add<Launcher>("Launcher");
    return r;
  }();
  return reg;
}

// The scenes of these tests are JSON written as strings. They are put together by appending:
// g++ 12 warns, wrongly, on chains of + that start with a literal.
template <class... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  ((s += parts), ...);
  return s;
}

// A JSON array of the items: arr({a, b}) is "[a, b]".
inline std::string arr(std::initializer_list<std::string> items) {
  std::string s = "[";
  for (const auto& item : items) {
    if (s.size() > 1) s += ", ";
    s += item;
  }
  s += "]";
  return s;
}

inline std::string num(float v) { return std::to_string(v); }

// One object of a scene: a name, a place and components "[{...}, ...]"; `extra` adds keys
// ("\"rotation\": 30") and `children` an array of objects.
inline std::string object_json(const std::string& name, Vec2 at, const std::string& components, const std::string& extra = "",
                               const std::string& children = "") {
  return cat("{\"name\": \"", name, "\", \"position\": ", arr({num(at.x), num(at.y)}), extra.empty() ? "" : ", ", extra,
             ", \"components\": ", components, children.empty() ? "" : ", \"children\": ", children, "}");
}

inline std::string fields_json(const std::string& type, const std::string& fields) {
  return cat("{\"type\": \"", type, "\", \"fields\": {", fields, "}}");
}

inline std::string box_json(Vec2 size, const std::string& fields = "") {
  return fields_json("BoxShape", cat("\"size\": ", arr({num(size.x), num(size.y)}), fields.empty() ? "" : ", ", fields));
}

inline std::string circle_json(float radius, const std::string& fields = "") {
  return fields_json("CircleShape", cat("\"radius\": ", num(radius), fields.empty() ? "" : ", ", fields));
}

inline std::string body_json(const std::string& fields = "") { return fields_json("PhysicsBody", fields); }

inline std::string probe_json(const std::string& fields) { return fields_json("ContactProbe", fields); }

inline const std::string kProbe = "{\"type\": \"ContactProbe\"}";

// A scene "Test" holding `objects` (a JSON array), loaded into a runtime with physics.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(const std::string& objects, const std::string& settings = "{}",
                        const std::vector<std::pair<std::string, std::string>>& templates = {}) {
    content_.write("build.json", "{\"scenes\": [\"Test\"]}");
    content_.write("scenes/Test.json", cat("{\"settings\": ", settings, ", \"objects\": ", objects, "}"));
    for (const auto& [name, object] : templates) content_.write(cat("templates/", name, ".json"), cat("{\"objects\": ", arr({object}), "}"));
    log_.set_echo(false);
    library_ = std::make_unique<ContentLibrary>(physics_test_registry(), content_.dir());
    runtime_ = std::make_unique<Runtime>(*library_, log_);
    install_physics(*runtime_);
    runtime_->load_scene_now("Test");
  }

  Runtime& rt() { return *runtime_; }
  PhysicsSystem& physics() { return *runtime_->system<PhysicsSystem>(); }
  DebugLog& log() { return log_; }

  SceneObject& at(const std::string& path) {
    SceneObject* o = runtime_->find_path(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  template <class T>
  T& get(const std::string& path) {
    T* c = at(path).get_component<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  ContactProbe& probe(const std::string& path) { return get<ContactProbe>(path); }

  // Frames of one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) runtime_->run_frame(runtime_->fixed_delta_time());
  }

  bool logged(const std::string& fragment) const {
    for (const auto& l : log_.lines())
      if (l.text.find(fragment) != std::string::npos) return true;
    return false;
  }

 private:
  TempContent content_;
  DebugLog log_;
  std::unique_ptr<ContentLibrary> library_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace qv::test
