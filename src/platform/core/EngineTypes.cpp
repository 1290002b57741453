#include "platform/core/EngineTypes.h"

#include "platform/core/LifecycleProbe.h"

namespace qv {

void register_engine_types(TypeRegistry& registry) { registry.add<LifecycleProbe>("LifecycleProbe"); }

}  // namespace qv
