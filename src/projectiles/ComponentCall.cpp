/*
 * Finds a component by its registered type name and calls an argument-free method through the type
 * table.
 */
#include "projectiles/ComponentCall.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

bool call_component_method(SceneObject& object, std::string_view type, std::string_view method) {
  for (const auto& c : object.components()) {
    const ComponentType* t = c->type();
    if (!t || t->name != type || !c->enabled()) continue;
    auto it = t->methods.find(method);
    // The first enabled match decides: if it lacks the method, later components of the same type
    // are not tried.
    if (it == t->methods.end() || it->second.arg != ArgKind::none) return false;
    it->second.call(*c, CallArg{});
    return true;
  }
  return false;
}

}  // namespace qv::game
