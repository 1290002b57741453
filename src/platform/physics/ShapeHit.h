#pragma once
// One collider found by a physics query.

namespace qv {

class PhysicsBody;
class PhysicsShape;
class SceneObject;

struct ShapeHit {
  PhysicsShape* shape = nullptr;
  SceneObject* object = nullptr;       // the collider's own object
  SceneObject* body_object = nullptr;  // the object carrying its body: the collider's object when it has none
  PhysicsBody* body = nullptr;         // null when the collider stands on a static body of its own
};

}  // namespace qv
