#pragma once
// Calls a content-callable method by its type and method names, for level objects whose class
// the caller does not include (or that a build may not have yet): the call goes through the
// type table, exactly as a content event binding would.

#include <string_view>

namespace qv {
class SceneObject;
}

namespace qv::game {

// Calls `method` (without arguments) on the first enabled component of content type `type` on
// `object`. Returns false, calling nothing, when there is no such component or method.
bool call_component_method(SceneObject& object, std::string_view type, std::string_view method);

}  // namespace qv::game
