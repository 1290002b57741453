/*
 * Registers the Resolutions component with the type registry under that same name.
 */
#include "layout/LayoutTypes.h"

#include "layout/Resolutions.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

void register_layout_types(TypeRegistry& registry) { registry.add<Resolutions>("Resolutions"); }

}  // namespace qv::game
