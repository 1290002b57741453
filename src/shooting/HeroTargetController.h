#pragma once
// Points the hero's bow at the finger (or the auto-shoot target), and lets arrows go: one per
// shot while the level runs, none while one is in flight. Published in m_instance when created.

#include <string>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv {
class SkeletonActor;
class SkeletonBone;
}  // namespace qv

namespace qv::game {

class HeroTargetController : public Component {
 public:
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

  static void describe(TypeBuilder<HeroTargetController>& t);

  void ShootBullet();
  // Spawns a fresh arrow at a portal's exit point.
  void reSpawnArrow(SceneObject& point);
  void Positionupdate();
  void InstantiateBullet(const TemplateRef& prefab);

 private:
  Camera* cam = nullptr;
  SkeletonBone* bone = nullptr;
  SkeletonBone* Arrowbone = nullptr;
};

}  // namespace qv::game
