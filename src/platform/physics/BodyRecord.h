#pragma once
// What the physics system keeps for one body in the world. Internal to the physics module.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace qv {

class PhysicsBody;
class SceneObject;
struct ShapeRecord;

struct BodyRecord {
  b2Body* body = nullptr;
  SceneObject* object = nullptr;     // the object the body moves
  PhysicsBody* component = nullptr;  // null: the static body of colliders that have none up their chain
  uint64_t stamp = 0;                // the object's transform stamp when object and body last agreed
  uint64_t seq = 0;                  // creation order
  int depth = 0;                     // ancestors of the object; parents write back before children
  bool dead = false;
  bool swept = false;                // a dynamic bullet: its path through each step meets triggers
  bool bad_pose_logged = false;
  std::vector<b2Transform> path;     // a swept body's transforms through the current step
  std::vector<ShapeRecord*> shapes;  // the colliders on this body
};

inline BodyRecord* record_of(b2Body* body) { return reinterpret_cast<BodyRecord*>(body->GetUserData().pointer); }

}  // namespace qv
