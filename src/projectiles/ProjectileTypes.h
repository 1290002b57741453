#pragma once

namespace qv {
class TypeRegistry;
}  // namespace qv

namespace qv::game {
// Adds this subsystem's components to the content type table.
void register_projectiles_types(TypeRegistry& registry);
}  // namespace qv::game
