/*
 * Makes the engine's own component types available to content under their registered names.
 */
#include "platform/core/EngineTypes.h"

#include "platform/core/Camera.h"
#include "platform/core/LifecycleProbe.h"

namespace qv {

void register_engine_types(TypeRegistry& registry) {
  registry.add<LifecycleProbe>("LifecycleProbe");
  registry.add<Camera>("Camera");
}

}  // namespace qv
