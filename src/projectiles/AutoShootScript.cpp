/*
 * Rebuilds the enemy list every frame and turns a press into an index into it. A press goes from
 * screen to world position, through a physics point query, to select; a release schedules the
 * return to index 0. Readers must take the index and the list together, since the list may shrink
 * or reorder between frames.
 */
#include "projectiles/AutoShootScript.h"

#include "platform/core/Camera.h"
#include "platform/physics/PhysicsSystem.h"

namespace qv::game {

void AutoShootScript::select(SceneObject& touched) {
  if (!touched.compare_tag("Alien")) return;
  for (size_t i = 0; i < array.size(); ++i)
    if (array[i].get() == &touched) {
      NumberOFObject = static_cast<int>(i);
      return;
    }
  // An enemy missing from this frame's list falls back to the first entry.
  NumberOFObject = 0;
}

SceneObject* AutoShootScript::touched_at(Vec2 world) const {
  PhysicsSystem* physics = runtime().system<PhysicsSystem>();
  if (!physics) return nullptr;
  const auto hits = physics->shapes_at_point(world);
  if (hits.empty()) return nullptr;
  // The query finds every collider under the finger; a wall or a sensor behind an enemy must
  // not swallow the tap the player aimed at the enemy.
  for (const auto& h : hits) {
    if (h.object && h.object->compare_tag("Alien")) return h.object;
    // The collider may sit on a child object, so the tag is also looked for on the object that
    // owns the body.
    if (h.body_object && h.body_object->compare_tag("Alien")) return h.body_object;
  }
  return hits.front().object;
}

void AutoShootScript::on_frame() {
  // Refreshed before the press is handled, so select searches the current enemies.
  array.clear();
  for (SceneObject* enemy : runtime().find_all_with_tag("Alien")) array.emplace_back(enemy);
  const InputState& in = runtime().input();
  if (in.pointer_went_down()) {
    if (const Camera* cam = Camera::main_camera(runtime())) {
      const Vec2 world = cam->screen_to_world(in.pointer_position(), runtime().screen_size());
      if (SceneObject* touched = touched_at(world)) select(*touched);
    }
  }
  if (in.pointer_went_up()) start_task(kResetTask, reset_selection());
}

Task AutoShootScript::reset_selection() {
  co_await wait_seconds(kResetSeconds);
  NumberOFObject = 0;
}

}  // namespace qv::game
