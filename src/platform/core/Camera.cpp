/*
 * Finds the main camera and converts between world units and screen pixels. Both directions share
 * the scale from units_per_pixel(), which is 0 for a screen without height.
 */
#include "platform/core/Camera.h"

#include "platform/core/Runtime.h"

namespace qv {

Camera* Camera::main_camera(const Runtime& rt) {
  for (Camera* c : rt.components<Camera>())
    if (c->main) return c;
  return nullptr;
}

float Camera::units_per_pixel(Vec2 screen) const { return screen.y > 0 ? 2.0f * size / screen.y : 0.0f; }

float Camera::view_width(Vec2 screen) const { return screen.y > 0 ? 2.0f * size * screen.x / screen.y : 0.0f; }

Vec2 Camera::world_to_screen(Vec2 world, Vec2 screen) const {
  const float upp = units_per_pixel(screen);
  if (upp <= 0.0f) return {};
  // Undoes the camera's turn first, as screen axes follow the camera. With size 5 on 1600x1000, an
  // unrotated camera at the origin puts (1, 2) at pixel (900, 700).
  const Vec2 local = rotate(world - object().position(), -object().rotation());
  return {screen.x * 0.5f + local.x / upp, screen.y * 0.5f + local.y / upp};
}

Vec2 Camera::screen_to_world(Vec2 s, Vec2 screen) const {
  const float upp = units_per_pixel(screen);
  const Vec2 local{(s.x - screen.x * 0.5f) * upp, (s.y - screen.y * 0.5f) * upp};
  return object().position() + rotate(local, object().rotation());
}

}  // namespace qv
