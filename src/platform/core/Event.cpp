#include "platform/core/Event.h"

#include "platform/core/MethodCall.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace qv {

void Event::invoke() const {
  // Copies, because a call may rebind or clear this very event.
  const auto bindings = bindings_;
  const auto listeners = listeners_;
  for (const auto& b : bindings) {
    SceneObject* target = b.target.get();
    if (target && b.type && b.method) call_method(*target, b.type->name, b.method->name, b.arg, CallReach::any);
  }
  for (const auto& fn : listeners) fn();
}

}  // namespace qv
