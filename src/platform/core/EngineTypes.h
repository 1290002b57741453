#pragma once
#include "platform/core/TypeRegistry.h"

namespace qv {
// Adds the engine's own content types (the demo probe) to the registry.
void register_engine_types(TypeRegistry& registry);
}  // namespace qv
