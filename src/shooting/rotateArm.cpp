/*
 * Turns the arm and the vise object toward the pointer until the game ends. Each frame the
 * pointer's screen position becomes a world point, then an angle from the arm, which is clamped
 * before it is written to both objects. The upper limit depends on the file name of the arm's
 * sprite.
 */
#include "shooting/rotateArm.h"

#include <cmath>

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

void rotateArm::describe(TypeBuilder<rotateArm>& t) {
  t.field("my", &rotateArm::my).field("bras", &rotateArm::bras).field("vise", &rotateArm::vise);
}

// Strips folder and extension, so a path such as "parts/3.png" is compared as "3" and gets
// kLowHighLimit.
float rotateArm::upper_limit(const SpriteRef& sprite) {
  std::string name = sprite.path;
  if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  if (name == "Pemla_downPart" || name == "3" || name == "nimboTarvik") return kLowHighLimit;
  return kHighLimit;
}

float rotateArm::clamp_angle(float a, float upper) {
  if (a >= upper) return upper;
  if (a > kLowLimit) return a;
  return kLowLimit;
}

void rotateArm::on_create() { cam = Camera::main_camera(runtime()); }

void rotateArm::on_frame() { aim_at_pointer(); }

void rotateArm::aim_at_pointer() {
  if (const GameManager* gm = GameManager::m_instance.get(); gm && gm->GameEnd) return;
  // Tried again each frame, since the scene may have had no main camera when this was created.
  if (!cam) cam = Camera::main_camera(runtime());
  SceneObject* arm = bras.get();
  if (!cam || !arm) {
    log_once("rotateArm", "rotateArm on " + object().path() + ": " + (arm ? "the scene has no main camera" : "bras is not set") +
                ", so the arm does not turn");
    return;
  }
  mousePositionInGameWorld = cam->screen_to_world(runtime().input().pointer_position(), runtime().screen_size());
  const Vec2 to = mousePositionInGameWorld - arm->position();
  const float a = std::atan2(to.y, to.x) * kDegreesPerRadian;
  const SpriteVisual* part = my.get();
  const float angle = clamp_angle(a, part ? upper_limit(part->sprite) : kHighLimit);
  // The offset applies to the arm's own rotation alone; Rotvise keeps the plain clamped angle.
  Rotmy = object().name() == "arm123" ? angle + kArm123Offset : angle;
  Rotvise = angle;
  arm->set_rotation(Rotmy);
  if (SceneObject* point = vise.get()) point->set_rotation(Rotvise);
}

}  // namespace qv::game
