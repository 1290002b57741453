#pragma once
// The table from content type names to component classes. Each component class declares its
// designer-set fields and its content-callable methods once, beside the class:
//
//   struct Door : qv::Component {
//     float speed = 2.0f;
//     void Open();
//     static void describe(qv::TypeBuilder<Door>& t) {
//       t.field("speed", &Door::speed);
//       t.method("Open", &Door::Open);
//     }
//   };
//   registry.add<Door>("Door");
//
// The loader turns each field's JSON value into an applier once, when the file is compiled, so
// building many copies of a template is cheap and a bad value fails before anything is built.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

using json = nlohmann::json;

class TypeRegistry;

// Where a reference in content points. Resolved against the file's own objects when compiled,
// or, for paths starting with "/", against the whole scene when it is built.
struct NodeLocator {
  int node = -1;              // index of the object within the compiled file
  std::string absolute_path;  // set for "/A/B" references
};

class CompileContext {
 public:
  virtual ~CompileContext() = default;
  [[noreturn]] virtual void fail(const std::string& json_path, const std::string& what) const = 0;
  // Resolves an object reference written in content; fails with the path when nothing is there.
  virtual NodeLocator locate(const std::string& ref, const std::string& json_path) = 0;
  // The component type names on the object the locator points at, or nothing when not known
  // until the scene is built (absolute references).
  virtual const std::vector<std::string>* component_types_at(const NodeLocator& loc) const = 0;
  virtual bool sprite_exists(const std::string& path) const = 0;
  virtual bool clip_exists(const std::string& name) const = 0;
  // Where an asset file named by content (e.g. "skeletons/hero.json") lies on disk, for codecs
  // that read and check the file itself while compiling; empty when there is none.
  virtual std::optional<std::filesystem::path> asset_path(const std::string& /*relative*/) const { return std::nullopt; }
  // Compiles the template (so its errors surface now) and tells whether it exists.
  virtual void check_template(const std::string& name, const std::string& json_path) = 0;
  virtual const TypeRegistry& registry() const = 0;
};

class BuildContext {
 public:
  virtual ~BuildContext() = default;
  virtual SceneObject* object_at(const NodeLocator& loc) = 0;
};

using Applier = std::function<void(Component&, BuildContext&)>;

struct FieldInfo {
  std::string name;
  std::string kind;  // for messages: "int", "float", "object reference", ...
  std::function<Applier(const json&, const std::string&, CompileContext&)> compile;
};

enum class ArgKind { none, int_arg, float_arg, string_arg, bool_arg };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::none;
  std::function<void(Component&, const CallArg&)> call;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, MethodInfo, std::less<>> methods;
  std::unique_ptr<Component> prototype;  // a default instance, to answer "is this type a T"
  ComponentHooks hooks;                   // which step hooks the class writes

  template <class T>
  bool is_a() const {
    return dynamic_cast<const T*>(prototype.get()) != nullptr;
  }
};

std::string json_kind(const json& j);

// Converts one JSON value into a setter for a field of type T. Specialised for every kind of
// field content may set; see FieldCodecs.h.
template <class T, class Enable = void>
struct FieldCodec;

class TypeRegistry {
 public:
  template <class C>
  void add(const std::string& name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->make = [] { return std::make_unique<C>(); };
    type->prototype = std::make_unique<C>();
    type->hooks = hooks_of<C, Component>();
    TypeBuilder<C> builder(*type);
    C::describe(builder);
    add_type(std::move(type));
  }
  const ComponentType* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  void add_type(std::unique_ptr<ComponentType> type);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace qv

#include "platform/core/FieldCodecs.h"
