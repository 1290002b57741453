#include "objects/ShakeBehavior.h"

#include "menus/PlayerSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::game {

namespace {
// A point uniformly inside the unit sphere, by rejection from the cube around it; only its x
// and y are used, so the offset keeps the distribution of the sphere seen from the front.
Vec2 inside_unit_sphere(Random& random) {
  for (;;) {
    const float x = random.uniform(-1.0f, 1.0f), y = random.uniform(-1.0f, 1.0f), z = random.uniform(-1.0f, 1.0f);
    if (x * x + y * y + z * z <= 1.0f) return {x, y};
  }
}
}  // namespace

void ShakeBehavior::describe(TypeBuilder<ShakeBehavior>& t) {
  // Only the shaken object is the designer's; the shake's size and pace are the game's own.
  t.field("Tranform_", &ShakeBehavior::Tranform_).method("TriggerShake", &ShakeBehavior::TriggerShake);
}

void ShakeBehavior::on_create() {
  if (!Tranform_) Tranform_ = runtime().find("Map");
  if (!Tranform_) log("ShakeBehavior on " + object().path() + ": Tranform_ is not set and no object is named \"Map\"; nothing will shake");
}

void ShakeBehavior::on_enable() {
  if (SceneObject* t = Tranform_.get()) initialPosition_ = t->local_position();
}

void ShakeBehavior::TriggerShake() {
  if (reduced_motion(runtime())) return;  // the player asked for a still screen
  shakeDuration_ = kShakeStart;
}

void ShakeBehavior::on_frame() {
  SceneObject* t = Tranform_.get();
  if (shakeDuration_ > 0.0f) {
    if (t) t->set_local_position(initialPosition_ + inside_unit_sphere(runtime().random()) * shakeMagnitude_);
    shakeDuration_ -= static_cast<float>(runtime().delta_time()) * dampingSpeed_;
  } else {
    shakeDuration_ = 0.0f;
    // Setting an unchanged position would still mark the transform as moved by code.
    if (t && !(t->local_position() == initialPosition_)) t->set_local_position(initialPosition_);
  }
}

}  // namespace qv::game
