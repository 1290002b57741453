#pragma once
// What the player sees while aiming, beyond the bow itself. Three optional lines:
//  - `aim_line`: a short line along the shot, for a hero whose bow draws none of its own;
//  - `guide_line`: the aim guide, while the player's "AIM_GUIDE" setting reads "ON": the path
//    the arrow would take to the first thing it meets, and, when that is a wall it rebounds
//    from, a short stub of the rebound. The path is found with the physics world's own circle
//    query at the arrow's radius, so it stops where the arrow's collider would first touch;
//  - `arc_line`: for an arm that turns between limits (`arm`), the arc it can reach.
// Aiming is the bow model's aim state when `model` is set, else a held press that did not start
// on a button, while the level runs and no arrow flies.
//
// Hooks: on_frame only rewrites the lines' points (an empty line draws nothing) and asks the
// physics world; it spawns, removes and moves nothing.

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/LineVisual.h"

namespace qv {
class PhysicsShape;
}

namespace qv::game {

class QVNBeginnerModel;
class rotateArm;

class AimGuide : public Component {
 public:
  ObjectRef from;  // the arrow's spawn point; the shot goes along its right direction
  Ref<QVNBeginnerModel> model;
  Ref<rotateArm> arm;
  Ref<LineVisual> aim_line;
  Ref<LineVisual> guide_line;
  Ref<LineVisual> arc_line;
  float aim_length = 3.0f;
  float arrow_radius = 0.12f;
  float stub_length = 1.6f;
  float max_length = 40.0f;
  float arc_radius = 1.3f;

  static void describe(TypeBuilder<AimGuide>& t);

  void on_frame() override;

  // The guide's path from `start` along the unit `direction`: the start, the arrow's centre where
  // it first touches something solid, and, after a wall, the end of the rebound's stub. Empty
  // when there is no physics world.
  std::vector<Vec2> guide_path(Vec2 start, Vec2 direction) const;

 private:
  bool aiming();
  // How far along the ray the arrow's circle first touches something it would stop or rebound
  // at, or none within `limit`; `what` gets the collider it touches.
  std::optional<float> first_touch(Vec2 start, Vec2 direction, float limit, const PhysicsShape** what) const;
  bool press_on_ui_ = false;
};

}  // namespace qv::game
