/*
 * Holds the component types by name and checks JSON content against them. Work is split in two:
 * compiling an event validates its calls once and resolves types and methods to pointers, and the
 * setter it returns later fills an Event from them. Failures are reported with a slash-separated
 * path to the offending value. Code after a failed check uses the value unguarded, so fail and
 * wrong_kind must not return.
 */
#include "platform/core/TypeRegistry.h"

#include <cstdio>

namespace qv {

// The phrases carry their article so that they fit straight into a message. Whole and fractional
// numbers are told apart by how they are stored: 2 is "a whole number", 2.0 "a number".
std::string json_kind(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::number_float: return "a number";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    default: return "an unsupported value";
  }
}

void TypeRegistry::add_type(std::unique_ptr<ComponentType> type) {
  // Copied first, because the type can't be read through the pointer once it is moved. A second
  // type of the same name replaces the first, and pointers find gave out for the first must not be
  // used after that.
  const std::string name = type->name;
  types_[name] = std::move(type);
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, type] : types_) out.push_back(name);
  return out;
}

namespace detail {

std::string ref_path_of(const json& j, const std::string& path, CompileContext& cx) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
    for (const auto& [key, value] : j.items())
      if (key != "ref" && key != "component") cx.fail(path + "/" + key, "unknown key \"" + key + "\" in a reference");
    return j["ref"].get<std::string>();
  }
  wrong_kind(cx, path, "an object path or {\"ref\": path}", j);
}

Color parse_color(const json& j, const std::string& path, CompileContext& cx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Once this holds, each two-character slice below is valid hex, so std::stoi cannot throw.
    const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) cx.fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    // "#ff8000" reads the pairs at 1, 3 and 5 as 255, 128 and 0, giving about (1, 0.502, 0);
    // without a fourth pair alpha is 1.
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) wrong_kind(cx, path, "a colour [r, g, b, a] or \"#rrggbb\"", j);
  // Starts at 1 so that an array of three channels comes out opaque.
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    v[i] = to_float(j[i], path + "/" + std::to_string(i), cx);
    if (v[i] < 0.0f || v[i] > 1.0f) cx.fail(path + "/" + std::to_string(i), "colour channels go from 0 to 1");
  }
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace detail

Setter<Event> FieldCodec<Event>::compile(const json& j, const std::string& p, CompileContext& cx) {
  if (!j.is_array()) detail::wrong_kind(cx, p, "an array of calls", j);
  // One call, resolved as far as compiling allows. The type and method pointers lead into the
  // registry, which must outlive the setter made from them.
  struct Call {
    NodeLocator target;
    const ComponentType* type;
    const MethodInfo* method;
    CallArg arg;
    std::string describe;
  };
  std::vector<Call> calls;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string cp = p + "/" + std::to_string(i);
    const json& c = j[i];
    if (!c.is_object()) detail::wrong_kind(cx, cp, "a call {\"target\", \"component\", \"method\"}", c);
    for (const auto& [key, value] : c.items())
      if (key != "target" && key != "component" && key != "method" && key != "arg" && key != "comment")
        cx.fail(cp + "/" + key, "unknown key \"" + key + "\" in a call");
    for (const char* need : {"target", "component", "method"})
      if (!c.contains(need) || !c[need].is_string()) cx.fail(cp + "/" + need, std::string("a call needs a \"") + need + "\" string");
    Call call;
    const std::string target = c["target"].get<std::string>();
    call.target = cx.locate(target, cp + "/target");
    const std::string type_name = c["component"].get<std::string>();
    call.type = cx.registry().find(type_name);
    if (!call.type) cx.fail(cp + "/component", "unknown component type \"" + type_name + "\"");
    // Without a component list for the target this check is skipped, and only the type and method
    // names are verified.
    if (const auto* types = cx.component_types_at(call.target)) {
      bool found = false;
      for (const auto& t : *types) found = found || t == type_name;
      if (!found) cx.fail(cp + "/component", "\"" + target + "\" has no \"" + type_name + "\" component");
    }
    const std::string method = c["method"].get<std::string>();
    auto m = call.type->methods.find(method);
    if (m == call.type->methods.end()) cx.fail(cp + "/method", "\"" + type_name + "\" has no callable method \"" + method + "\"");
    call.method = &m->second;
    const std::string ap = cp + "/arg";
    const bool has_arg = c.contains("arg");
    // The method's declared kind decides what "arg" must be. Presence is tested before c["arg"] is
    // read, since indexing a const JSON object with an absent key is undefined.
    switch (call.method->arg) {
      case ArgKind::none:
        if (has_arg) cx.fail(ap, "\"" + method + "\" takes no argument");
        break;
      case ArgKind::int_arg:
        if (!has_arg) cx.fail(cp, "\"" + method + "\" needs a whole-number \"arg\"");
        call.arg = detail::to_int(c["arg"], ap, cx);
        break;
      case ArgKind::float_arg:
        if (!has_arg) cx.fail(cp, "\"" + method + "\" needs a number \"arg\"");
        call.arg = detail::to_float(c["arg"], ap, cx);
        break;
      case ArgKind::string_arg:
        if (!has_arg || !c["arg"].is_string()) cx.fail(ap, "\"" + method + "\" needs a string \"arg\"");
        call.arg = c["arg"].get<std::string>();
        break;
      case ArgKind::bool_arg:
        if (!has_arg || !c["arg"].is_boolean()) cx.fail(ap, "\"" + method + "\" needs true or false as \"arg\"");
        call.arg = c["arg"].get<bool>();
        break;
    }
    // A readable label for the call: target "Box", component "Door" and method "open" give
    // "Box:Door.open".
    call.describe = target + ":" + type_name + "." + method;
    calls.push_back(std::move(call));
  }
  // The closure owns the calls, so it can run after compiling has ended and more than once. Each
  // run looks the target up in its own build context, binding to the objects of that build.
  return [calls = std::move(calls)](Event& e, BuildContext& b) {
    // Starts from an empty event, so applying the setter replaces earlier bindings and does not
    // add to them.
    e = Event{};
    for (const auto& c : calls) e.add_binding({ObjectRef(b.object_at(c.target)), c.type, c.method, c.arg, c.describe});
  };
}

}  // namespace qv
