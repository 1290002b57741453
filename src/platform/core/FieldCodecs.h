/*
 * Turns JSON field values into setters in two steps. While a file is compiled, a codec checks and
 * converts the value and reports a bad one through CompileContext with its JSON path. What it
 * returns is a closure that later writes the result into a component. For object and component
 * references only the location is settled early, and the object itself is looked up through
 * BuildContext when the setter runs. TypeBuilder's templates wrap these setters, and calls to
 * member functions, so that the registry can apply them to a plain Component reference.
 */
#pragma once
// The JSON forms of field values, one codec per kind of field. Included by TypeRegistry.h.
//
//   int            a whole number within 32 bits            5
//   float          any finite number within float range     2.5
//   bool           true / false
//   string         "text"
//   Vec2           [x, y]
//   Color          [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   vector<T>      an array of T
//   ObjectRef      "Path/From/File/Root", "./Child" (from the owner), "." (the owner),
//                  "/Scene/Path" (anywhere in the scene), or null
//   Ref<T>         as ObjectRef (the first T on that object), or {"ref": path, "component": "Type"}
//   SpriteRef      "art/box.svg"        ClipRef "bounce"        TemplateRef "Prefabs/No Internet"
//   Event          [{"target": path, "component": "Type", "method": "Name", "arg": value}, ...]

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace qv {

namespace detail {

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {
  using component = T;
};

// Keeps messages short: a dump of up to 40 bytes is shown whole, while one of 50 becomes its first
// 37 bytes and three dots.
inline std::string short_value(const json& j) {
  std::string s = j.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

[[noreturn]] inline void wrong_kind(CompileContext& cx, const std::string& path, const char* expected, const json& j) {
  cx.fail(path, std::string("expected ") + expected + ", got " + json_kind(j) + " " + short_value(j));
  throw std::logic_error("unreachable");  // fail() always throws
}

inline float to_float(const json& j, const std::string& path, CompileContext& cx) {
  if (!j.is_number()) wrong_kind(cx, path, "a number", j);
  const double d = j.get<double>();
  // The range is tested on the double, before narrowing, because converting a double outside
  // float's range is undefined behaviour. So 1e39 is refused here, while 0.1 passes and merely
  // loses precision.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    cx.fail(path, "number " + short_value(j) + " is out of range for a float");
  return static_cast<float>(d);
}

inline int to_int(const json& j, const std::string& path, CompileContext& cx) {
  // The JSON parser stores 5 as unsigned and -5 as signed, and is_number_integer() is true for
  // both, so the unsigned case must come first. Read as int64_t, 18446744073709551615 would turn
  // into -1 and pass the range test below.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      cx.fail(path, "number " + short_value(j) + " is out of range for an int");
    return static_cast<int>(j.get<uint64_t>());
  }
  if (j.is_number_integer()) {
    // Compared in 64 bits before the cast, so -3000000000 is refused instead of wrapping round.
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      cx.fail(path, "number " + short_value(j) + " is out of range for an int");
    return static_cast<int>(v);
  }
  // A number written with a fraction or exponent counts as a float even if its value is whole, so
  // 5.0 is refused too.
  if (j.is_number_float()) cx.fail(path, "expected a whole number, got " + short_value(j));
  wrong_kind(cx, path, "a whole number", j);
}

std::string ref_path_of(const json& j, const std::string& path, CompileContext& cx);
Color parse_color(const json& j, const std::string& path, CompileContext& cx);

}  // namespace detail

// The late half of a codec. One compiled file can be built many times, so a setter must leave what
// it captured intact for the next run.
template <class T>
using Setter = std::function<void(T&, BuildContext&)>;

template <class T>
Setter<T> constant_setter(T v) {
  // Assigns a copy and does not move out of the capture, or a second object built from the same
  // file would get an emptied string.
  return [v = std::move(v)](T& f, BuildContext&) { f = v; };
}

template <>
struct FieldCodec<int> {
  static constexpr const char* kind = "int";
  static Setter<int> compile(const json& j, const std::string& p, CompileContext& cx) {
    return constant_setter(detail::to_int(j, p, cx));
  }
};

template <>
struct FieldCodec<float> {
  static constexpr const char* kind = "float";
  static Setter<float> compile(const json& j, const std::string& p, CompileContext& cx) {
    return constant_setter(detail::to_float(j, p, cx));
  }
};

template <>
struct FieldCodec<bool> {
  static constexpr const char* kind = "bool";
  static Setter<bool> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (!j.is_boolean()) detail::wrong_kind(cx, p, "true or false", j);
    return constant_setter(j.get<bool>());
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kind = "string";
  static Setter<std::string> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (!j.is_string()) detail::wrong_kind(cx, p, "a string", j);
    return constant_setter(j.get<std::string>());
  }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* kind = "vector";
  static Setter<Vec2> compile(const json& j, const std::string& p, CompileContext& cx) {
    // The length must be exactly two; [1, 2, 3] is refused, not cut short.
    if (!j.is_array() || j.size() != 2) detail::wrong_kind(cx, p, "a vector [x, y]", j);
    // Each number gets its own path: for a vector at "/a", a bad y is reported at "/a/1".
    return constant_setter(Vec2{detail::to_float(j[0], p + "/0", cx), detail::to_float(j[1], p + "/1", cx)});
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* kind = "color";
  static Setter<Color> compile(const json& j, const std::string& p, CompileContext& cx) {
    return constant_setter(detail::parse_color(j, p, cx));
  }
};

template <>
struct FieldCodec<SpriteRef> {
  static constexpr const char* kind = "sprite";
  static Setter<SpriteRef> compile(const json& j, const std::string& p, CompileContext& cx) {
    // Null gives an empty reference and skips the file check, so content can leave a picture unset
    // on purpose.
    if (j.is_null()) return constant_setter(SpriteRef{});
    if (!j.is_string()) detail::wrong_kind(cx, p, "a sprite path", j);
    const auto path = j.get<std::string>();
    if (!cx.sprite_exists(path)) cx.fail(p, "no sprite file \"" + path + "\" in the content folder");
    return constant_setter(SpriteRef{path});
  }
};

template <>
struct FieldCodec<ClipRef> {
  static constexpr const char* kind = "sound clip";
  static Setter<ClipRef> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (j.is_null()) return constant_setter(ClipRef{});
    if (!j.is_string()) detail::wrong_kind(cx, p, "a sound clip name", j);
    const auto name = j.get<std::string>();
    // Looked up while compiling, so a misspelt clip name stops the load instead of showing up when
    // the sound is due.
    if (!cx.clip_exists(name)) cx.fail(p, "no sound clip \"" + name + "\"");
    return constant_setter(ClipRef{name});
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr const char* kind = "template";
  static Setter<TemplateRef> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (j.is_null()) return constant_setter(TemplateRef{});
    if (!j.is_string()) detail::wrong_kind(cx, p, "a template name", j);
    const auto name = j.get<std::string>();
    cx.check_template(name, p);
    return constant_setter(TemplateRef{name});
  }
};

template <>
struct FieldCodec<ObjectRef> {
  static constexpr const char* kind = "object reference";
  static Setter<ObjectRef> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (j.is_null()) return constant_setter(ObjectRef{});
    // The path is resolved to a locator now, so a bad path fails early. The object cannot be
    // captured because it does not exist yet; each build finds its own through its BuildContext.
    const NodeLocator loc = cx.locate(detail::ref_path_of(j, p, cx), p);
    return [loc](ObjectRef& f, BuildContext& b) { f = ObjectRef(b.object_at(loc)); };
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kind = "component reference";
  static Setter<Ref<T>> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (j.is_null()) return constant_setter(Ref<T>{});
    const NodeLocator loc = cx.locate(detail::ref_path_of(j, p, cx), p);
    std::string wanted;
    // The object form can name a component type, which narrows the checks below. With a plain path
    // `wanted` stays empty and any component that is a T will do.
    if (j.is_object() && j.contains("component")) {
      if (!j["component"].is_string()) detail::wrong_kind(cx, p + "/component", "a component type name", j["component"]);
      wanted = j["component"].get<std::string>();
      const ComponentType* type = cx.registry().find(wanted);
      if (!type) cx.fail(p + "/component", "unknown component type \"" + wanted + "\"");
      // The named type must be T or count as one by is_a, since the field can hold nothing else.
      if (!type->template is_a<T>()) cx.fail(p + "/component", "\"" + wanted + "\" does not fit this field");
    }
    // With no type list for this location the check is skipped, and whether a T is there only
    // shows when the setter runs.
    if (const auto* types = cx.component_types_at(loc)) {
      bool found = false;
      for (const auto& name : *types) {
        const ComponentType* type = cx.registry().find(name);
        // A named type must match exactly, so a component of a type derived from `wanted` does not
        // satisfy it.
        if (type && type->template is_a<T>() && (wanted.empty() || wanted == name)) found = true;
      }
      if (!found) cx.fail(p, "the object referenced has no component of the kind this field needs");
    }
    return [loc](Ref<T>& f, BuildContext& b) {
      SceneObject* o = b.object_at(loc);
      // An object that is not there at build time leaves the reference empty and raises no error
      // here.
      f = Ref<T>(o ? o->template get_component<T>() : nullptr);
    };
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kind = "array";
  static Setter<std::vector<T>> compile(const json& j, const std::string& p, CompileContext& cx) {
    if (!j.is_array()) detail::wrong_kind(cx, p, "an array", j);
    std::vector<Setter<T>> items;
    items.reserve(j.size());
    // Elements go through their own codec, so arrays of references or of arrays work, and an error
    // names the index: the third element of "/a" is "/a/2".
    for (size_t i = 0; i < j.size(); ++i) items.push_back(FieldCodec<T>::compile(j[i], p + "/" + std::to_string(i), cx));
    return [items = std::move(items)](std::vector<T>& f, BuildContext& b) {
      // Clearing before resizing gives fresh default elements, so nothing from the component's
      // initial list survives, and an empty array in content empties the field.
      f.clear();
      f.resize(items.size());
      for (size_t i = 0; i < items.size(); ++i) items[i](f[i], b);
    };
  }
};

template <>
struct FieldCodec<Event> {
  static constexpr const char* kind = "event";
  static Setter<Event> compile(const json& j, const std::string& p, CompileContext& cx);
};

// Two closures are nested here: the outer one stays with the type and runs once for each JSON
// value compiled, the inner one runs for each component built. The cast to C is unchecked, so an
// applier may only be given a component of the type it was compiled for.
template <class C>
template <class T>
TypeBuilder<C>& TypeBuilder<C>::field(const std::string& name, T C::*member) {
  FieldInfo info;
  info.name = name;
  info.kind = FieldCodec<T>::kind;
  info.compile = [member](const json& j, const std::string& p, CompileContext& cx) -> Applier {
    Setter<T> set = FieldCodec<T>::compile(j, p, cx);
    return [member, set = std::move(set)](Component& c, BuildContext& b) { set(static_cast<C&>(c).*member, b); };
  };
  // Entries are keyed by name, so registering the same name again replaces the earlier field.
  type_.fields[name] = std::move(info);
  return *this;
}

// Content gives the value by name, matched exactly including case. The search is done while
// compiling and only the enum value found is captured, so building does no string comparison.
template <class C>
template <class E>
TypeBuilder<C>& TypeBuilder<C>::field_enum(const std::string& name, E C::*member, std::vector<std::pair<std::string, E>> names) {
  FieldInfo info;
  info.name = name;
  info.kind = "name";
  info.compile = [member, names](const json& j, const std::string& p, CompileContext& cx) -> Applier {
    if (!j.is_string()) detail::wrong_kind(cx, p, "a name", j);
    const auto s = j.get<std::string>();
    for (const auto& [n, v] : names)
      if (n == s) return [member, v = v](Component& c, BuildContext&) { static_cast<C&>(c).*member = v; };
    // Lists the choices in the order registered: with names idle and run, the value "fly" gives:
    // "fly" is not one of idle, run.
    std::string allowed;
    for (const auto& n : names) allowed += (allowed.empty() ? "" : ", ") + n.first;
    cx.fail(p, "\"" + s + "\" is not one of " + allowed);
    throw std::logic_error("unreachable");  // fail() always throws
  };
  type_.fields[name] = std::move(info);
  return *this;
}

template <class C>
TypeBuilder<C>& TypeBuilder<C>::method(const std::string& name, void (C::*fn)()) {
  // The kind recorded beside the call tells what the CallArg must hold; here the argument is
  // ignored.
  type_.methods[name] = MethodInfo{name, ArgKind::none, [fn](Component& c, const CallArg&) { (static_cast<C&>(c).*fn)(); }};
  return *this;
}
template <class C>
TypeBuilder<C>& TypeBuilder<C>::method(const std::string& name, void (C::*fn)(int)) {
  // std::get throws std::bad_variant_access if the CallArg holds another type, so callers must
  // match the argument to the recorded kind first.
  type_.methods[name] = MethodInfo{name, ArgKind::int_arg, [fn](Component& c, const CallArg& a) { (static_cast<C&>(c).*fn)(std::get<int>(a)); }};
  return *this;
}
template <class C>
TypeBuilder<C>& TypeBuilder<C>::method(const std::string& name, void (C::*fn)(float)) {
  // Nothing is converted here: a CallArg holding the int 3 throws, so a whole number meant for
  // this method must already be stored as a float.
  type_.methods[name] = MethodInfo{name, ArgKind::float_arg, [fn](Component& c, const CallArg& a) { (static_cast<C&>(c).*fn)(std::get<float>(a)); }};
  return *this;
}
template <class C>
TypeBuilder<C>& TypeBuilder<C>::method(const std::string& name, void (C::*fn)(bool)) {
  type_.methods[name] = MethodInfo{name, ArgKind::bool_arg, [fn](Component& c, const CallArg& a) { (static_cast<C&>(c).*fn)(std::get<bool>(a)); }};
  return *this;
}
template <class C>
TypeBuilder<C>& TypeBuilder<C>::method(const std::string& name, void (C::*fn)(std::string)) {
  // The method receives its own copy of the string and may keep or change it.
  type_.methods[name] = MethodInfo{name, ArgKind::string_arg, [fn](Component& c, const CallArg& a) { (static_cast<C&>(c).*fn)(std::get<std::string>(a)); }};
  return *this;
}
template <class C>
TypeBuilder<C>& TypeBuilder<C>::method(const std::string& name, void (C::*fn)(const std::string&)) {
  // Recorded as the same kind as the by-value form, but the method sees the string inside the
  // CallArg itself, so it must copy the text if it needs it after the call.
  type_.methods[name] = MethodInfo{name, ArgKind::string_arg, [fn](Component& c, const CallArg& a) { (static_cast<C&>(c).*fn)(std::get<std::string>(a)); }};
  return *this;
}

}  // namespace qv
