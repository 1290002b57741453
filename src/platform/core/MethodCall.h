#pragma once
// Calls a content-callable method by its component type and method names, exactly as a content
// call binding does: for events, and for code that reaches a component whose class it does not
// include (a level object of another folder, or one a build may not have).

#include <string_view>

#include "platform/core/Event.h"

namespace qv {

class SceneObject;

// Which components of the type a call may reach. A content event reaches a switched-off
// component too; a call made by code passes over it.
enum class CallReach { enabled, any };

// Calls `method` with `arg` on the first component of content type `type` on `object` that the
// reach allows. Returns false, calling nothing, when there is no such component, its type has
// no such method, or the method takes another kind of argument than `arg`.
bool call_method(SceneObject& object, std::string_view type, std::string_view method, const CallArg& arg = {},
                 CallReach reach = CallReach::enabled);

}  // namespace qv
