#pragma once
// The sprite-drawn hero's bow: a release of the pointer shoots one arrow along `vise` while the
// level runs and arrows remain, and switches the hero between its "ready" and "released" looks.
// Published in m_instance when created.
//
// Hooks: on_create publishes the instance; on_scene_start takes the object's own Speaker. The
// frame step shoots (spawning the arrow at once) or shows the ready look; it removes nothing.
// reSpawnArrow may run from an arrow's contact handler.
//
// A shot locks the bow (FireInProgress) for good unless `rearm_after_flight` is set: then the
// bow is ready again once the arrow it shot has left the scene, so every arrow of the level can
// be shot.

#include <string>
#include <vector>

#include "platform/audio/Speaker.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MotionPlayer.h"

namespace qv::game {

class Fire : public Component {
 public:
  static inline Ref<Fire> m_instance;
  TemplateRef Prefabullet;
  ObjectRef bullet;
  ObjectRef vise;
  ObjectRef bras;
  ClipRef shoot;
  bool FireInProgress = false;
  Ref<MotionPlayer> animator;
  std::vector<SpriteRef> arrowReleased;  // 0: the arm after the shot, 1: the arm ready to shoot
  ObjectRef flames;
  Ref<Speaker> audio;
  bool rearm_after_flight = false;

  static void describe(TypeBuilder<Fire>& t);

  // Spawns a fresh arrow at a portal's exit point, along the point's rotation.
  void reSpawnArrow(SceneObject& point);

  void on_create() override;
  void on_scene_start() override;
  void on_frame() override;

 private:
  void shoot_arrow();
  void show_ready();
  void set_arm_sprite(size_t entry);
  bool is_rig() const { return object().name() == "nimboTarvikrig"; }

  bool press_on_ui_ = false;  // the current press began over a user-interface element
};

}  // namespace qv::game
