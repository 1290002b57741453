#pragma once
// Whether an object can still take part in physics events. Internal to the physics module.

#include "platform/core/SceneObject.h"

namespace qv {

// Its removal (or an ancestor's) was asked for: it stops colliding at once, though it lives on
// until the end of the frame.
inline bool object_gone(const SceneObject* o) {
  for (; o; o = o->parent())
    if (o->removal_pending()) return true;
  return false;
}

// Active in the hierarchy and not on its way out.
inline bool object_usable(const SceneObject* o) {
  for (; o; o = o->parent())
    if (o->removal_pending() || !o->active_self()) return false;
  return true;
}

}  // namespace qv
