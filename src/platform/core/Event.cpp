#include "platform/core/Event.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace qv {

void Event::invoke() const {
  // Copies, because a call may rebind or clear this very event.
  const auto bindings = bindings_;
  const auto listeners = listeners_;
  for (const auto& b : bindings) {
    SceneObject* target = b.target.get();
    if (!target || !b.type || !b.method) continue;
    for (const auto& c : target->components()) {
      if (c->type() == b.type) {
        b.method->call(*c, b.arg);
        break;
      }
    }
  }
  for (const auto& fn : listeners) fn();
}

}  // namespace qv
