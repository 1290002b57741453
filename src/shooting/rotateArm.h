#pragma once
// Turns a sprite-drawn hero's arm (`bras`) and its arrow spawn point (`vise`) toward the pointer,
// between -10 degrees and an upper limit that depends on which hero part `my` shows.
//
// Hooks: on_create takes the main camera. The frame step (aim_at_pointer) reads the pointer and
// sets the two rotations; it does nothing while the level has ended. Nothing is spawned or removed.

#include <string>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/SpriteVisual.h"

namespace qv::game {

class rotateArm : public Component {
 public:
  static constexpr float kLowLimit = -10.0f;
  static constexpr float kHighLimit = 33.0f;
  static constexpr float kLowHighLimit = 25.0f;  // for the three heroes whose arm sits higher
  // The "arm123" arm's picture points up the screen at rest, so its rotation is offset by this.
  static constexpr float kArm123Offset = 88.805f;

  Ref<Camera> cam;
  Ref<SpriteVisual> my;
  Vec2 mousePositionInGameWorld;
  ObjectRef bras;
  ObjectRef vise;
  float Rotvise = 0.0f;
  float Rotmy = 0.0f;

  static void describe(TypeBuilder<rotateArm>& t);

  // The upper limit for a hero part showing this sprite: the picture's file name without its
  // folder and extension is the sprite's name.
  static float upper_limit(const SpriteRef& sprite);
  // The spawn point's angle for a pointer at `a` degrees from the arm.
  static float clamp_angle(float a, float upper);

  void on_create() override;
  void on_frame() override;
  // Turns the arm and the spawn point toward this frame's pointer: the frame step does it, and
  // the aim guide first, when its own step comes earlier, so the line it draws shows this
  // frame's arm (a release next frame shoots along that arm). Setting the same rotations twice
  // in a frame changes nothing.
  void aim_at_pointer();

};

}  // namespace qv::game
