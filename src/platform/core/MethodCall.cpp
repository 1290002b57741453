/*
 * Looks up a component by type name and calls a method from that type's table, once the argument
 * is known to hold the declared kind.
 */
#include "platform/core/MethodCall.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace qv {

namespace {
// The match is exact: an int given to a float method is refused, not converted.
bool takes(ArgKind kind, const CallArg& arg) {
  switch (kind) {
    case ArgKind::none: return std::holds_alternative<std::monostate>(arg);
    case ArgKind::int_arg: return std::holds_alternative<int>(arg);
    case ArgKind::float_arg: return std::holds_alternative<float>(arg);
    case ArgKind::string_arg: return std::holds_alternative<std::string>(arg);
    case ArgKind::bool_arg: return std::holds_alternative<bool>(arg);
  }
  return false;
}
}  // namespace

bool call_method(SceneObject& object, std::string_view type, std::string_view method, const CallArg& arg, CallReach reach) {
  for (const auto& c : object.components()) {
    const ComponentType* t = c->type();
    if (!t || t->name != type) continue;
    if (reach == CallReach::enabled && !c->enabled()) continue;
    auto it = t->methods.find(method);
    // The first component within reach decides: a failure here does not try another of the same
    // type.
    if (it == t->methods.end() || !takes(it->second.arg, arg)) return false;
    it->second.call(*c, arg);
    return true;
  }
  return false;
}

}  // namespace qv
