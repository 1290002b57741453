#pragma once
// Points the hero's bow at the finger (or the auto-shoot target), and lets arrows go: one per
// shot while the level runs, none while one is in flight. Published in m_instance when created.
//
// Hooks: on_create takes the camera and the bones and publishes the instance; on_enable /
// on_disable keep m_instance on a live hero when the in-level chooser switches heroes. The frame
// step aims: it moves the aim bone, the `target` marker and the spawn point `vise`. ShootBullet
// runs inside the aim view's handler (the aim input's frame step) and spawns the projectile at
// once; reSpawnArrow runs from the arrow's contact handler. Neither removes anything.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv {
class SkeletonActor;
class SkeletonBone;
}  // namespace qv

namespace qv::game {

class HeroTargetController : public Component {
 public:
  // The aim region, in skeleton units (times aim_region_scale): the aim bone stays between
  // these heights, and in front of a line that leans back as the aim rises.
  static constexpr float kMinAimY = -12.0f;
  static constexpr float kMaxAimY = 66.0f;
  static constexpr float kMaxAimX = 500.0f;
  static constexpr float kMinAimXBelow = 24.0f;  // the minimum x where y < 0
  // How fast `vise` turns toward the aim: the fraction of the way per second of game time.
  static constexpr float kTurnRate = 20.0f;
  // The missile leaves this far below the spawn point.
  static constexpr float kMissileDrop = 1.0f;

  static inline Ref<HeroTargetController> m_instance;
  Ref<SkeletonActor> skeletonAnimation;
  ObjectRef bullet;
  std::vector<TemplateRef> Prefabullet;
  int slectedbullet = 0;
  ObjectRef vise;
  ObjectRef target;
  bool FireInProgress = false;
  std::string boneName;
  std::string ArrowBoneName;
  // Skeleton units per unit of the aim region: 1 for a skeleton drawn in the region's own units;
  // a skeleton in world units (the hero's) sets the size of one region unit in world units.
  float aim_region_scale = 1.0f;

  static void describe(TypeBuilder<HeroTargetController>& t);

  void ShootBullet();
  // Spawns a fresh arrow at a portal's exit point.
  void reSpawnArrow(SceneObject& point);
  void Positionupdate();
  void InstantiateBullet(const TemplateRef& prefab);
  // The aim state draws its line along `vise` this frame. A shot in the next frame leaves from
  // `vise` as it was then: along the line on screen, not a turn step further on (after a quick
  // flick, or while keys turn the aim, that step is degrees).
  void aim_line_drawn();

  // The aim bone's local position for a finger at `units` (skeleton units): the aim region's
  // clamp.
  Vec2 clamp_to_aim_region(Vec2 units) const;

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_frame() override;

 private:
  void auto_shoot_aim();
  void turn_vise();
  // Takes the camera and the bones when they were not there at creation (a camera or a
  // skeleton made later in the scene). False while the skeleton or a bone is missing.
  bool resolve();

  Ref<Camera> cam;
  SkeletonBone* bone = nullptr;
  SkeletonBone* Arrowbone = nullptr;
  struct DrawnVise {
    Vec2 position;
    float rotation;
    uint64_t frame;
  };
  std::optional<DrawnVise> drawn_;  // `vise` when the aim line was last drawn along it
};

}  // namespace qv::game
