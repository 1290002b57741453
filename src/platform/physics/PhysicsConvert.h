#pragma once
// Where the scene's numbers meet Box2D's. Both measure in the same world units (one unit a
// metre, y up), so a vector passes as it is; the scene turns in degrees and Box2D in radians.
// Every crossing goes through here, so a change of units or of the angle convention is one edit.

#include <box2d/box2d.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Vec2.h"
#include "platform/physics/PhysicsBody.h"

namespace qv {

inline b2Vec2 to_b2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 from_b2(const b2Vec2& v) { return {v.x, v.y}; }

inline float to_radians(float degrees) { return degrees * kDegToRad; }
inline float to_degrees(float radians) { return radians * kRadToDeg; }

// The object's position and turn in the world (its scale is the colliders' business).
inline b2Transform pose_of(const SceneObject& o) { return b2Transform(to_b2(o.position()), b2Rot(to_radians(o.rotation()))); }

// The collider object's pose in the frame of the body's object (position and turn, no scale).
inline b2Transform relative_pose(const SceneObject& body_object, const SceneObject& shape_object) {
  return b2MulT(pose_of(body_object), pose_of(shape_object));
}

inline b2BodyType b2_type(BodyKind kind) {
  switch (kind) {
    case BodyKind::static_body: return b2_staticBody;
    case BodyKind::kinematic: return b2_kinematicBody;
    case BodyKind::dynamic: return b2_dynamicBody;
  }
  return b2_dynamicBody;
}

}  // namespace qv
