#pragma once
// An orthographic camera on a scene object. The view is `size` world units from its centre to
// the top edge; its width follows the screen's shape (width = 2 * size * screen w / screen h),
// so every screen sees the same height of the world and wider screens see more at the sides.
// Screen coordinates are pixels with the origin at the bottom-left and y up.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {

class Camera : public Component {
 public:
  float size = 5.0f;
  bool main = true;  // the scene's main camera: the one the pointer and the music use
  Color background{0.53f, 0.76f, 0.92f, 1.0f};

  static void describe(TypeBuilder<Camera>& t) {
    t.field("size", &Camera::size).field("main", &Camera::main).field("background", &Camera::background);
  }

  // The first live main camera of the loaded scenes, or null.
  static Camera* main_camera(const Runtime& rt);

  Vec2 world_to_screen(Vec2 world, Vec2 screen_size) const;
  Vec2 screen_to_world(Vec2 screen, Vec2 screen_size) const;
  // World units per screen pixel for that screen.
  float units_per_pixel(Vec2 screen_size) const;
  float view_width(Vec2 screen_size) const;
};

}  // namespace qv
