#include "platform/input/CameraMapping.h"

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"

namespace qv {

namespace {

const Camera* usable_camera(const Runtime& rt) {
  const Vec2 screen = rt.screen_size();
  if (!(screen.x > 0.0f && screen.y > 0.0f)) return nullptr;
  return Camera::main_camera(rt);
}

}  // namespace

std::optional<Vec2> camera_world_to_screen(const Runtime& rt, Vec2 world) {
  const Camera* cam = usable_camera(rt);
  if (!cam) return std::nullopt;
  return cam->world_to_screen(world, rt.screen_size());
}

std::optional<Vec2> camera_screen_to_world(const Runtime& rt, Vec2 screen) {
  const Camera* cam = usable_camera(rt);
  if (!cam) return std::nullopt;
  return cam->screen_to_world(screen, rt.screen_size());
}

}  // namespace qv
