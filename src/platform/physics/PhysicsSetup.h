#pragma once
// Wiring the physics bridge into a runtime and the content type table.

namespace qv {

class TypeRegistry;

class Runtime;

// "PhysicsBody", "BoxShape", "CircleShape", "PolygonShape", "ChainShape".
void register_physics_types(TypeRegistry& registry);

// Adds a PhysicsSystem to the runtime, unless it has one. Call before the first scene loads.
void install_physics(Runtime& runtime);

}  // namespace qv
