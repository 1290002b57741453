#pragma once
// What the physics system keeps for one body in the world. Internal to the physics module.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/physics/ListenerCache.h"

namespace qv {

class PhysicsBody;
class SceneObject;
struct ShapeRecord;

struct BodyRecord {
  // Read for every contact in every step: kept together at the front.
  b2Body* body = nullptr;
  SceneObject* object = nullptr;     // the object the body moves
  ListenerCache listeners;           // of the body's object
  PhysicsBody* component = nullptr;  // null: the static body of colliders that have none up their chain
  uint64_t stamp = 0;                // the object's transform stamp when object and body last agreed
  uint64_t seq = 0;                  // creation order
  int depth = 0;                     // ancestors of the object; parents write back before children
  bool dead = false;
  bool swept = false;                // a dynamic bullet: its path through each step meets triggers
  bool was_awake = true;             // awake after the last step: the step it falls asleep still moves it
  bool bad_pose_logged = false;
  std::vector<b2Transform> path;     // a swept body's transforms through the current step
  std::vector<ShapeRecord*> shapes;  // the colliders on this body
};

inline BodyRecord* record_of(b2Body* body) { return reinterpret_cast<BodyRecord*>(body->GetUserData().pointer); }

}  // namespace qv
