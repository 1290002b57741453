#pragma once
// Drives every SkeletonActor: in the late phase of each frame (after the frame steps and tasks,
// so the poses and animation calls game code made this frame are in) it advances and poses the
// live actors in scene order, and it feeds their slots to the drawing (when there is one),
// which draws them with the world's sorting through the main camera.

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/render/SpriteFeed.h"

namespace qv {

class TypeRegistry;

class SkeletonSystem final : public EngineSystem, public SpriteSource {
 public:
  // Completion handlers run from here and may change the scene (create or remove objects).
  void late_frame(Runtime& rt) override;
  // "skeletons": per live actor its object path and what each busy track shows.
  void report(const Runtime& rt, nlohmann::json& out) const override;
  // The slots of every live actor, for the drawing.
  void feed_sprites(const Runtime& rt, std::vector<FedSprite>& out) const override;
};

// Adds "SkeletonActor" to the content type table.
void register_skeleton_types(TypeRegistry& registry);
// Adds the SkeletonSystem once. Call it while setting up a runtime, or from a frame step; never
// from inside another system's step. Works before or after the render systems are installed.
void install_skeleton_system(Runtime& rt);

}  // namespace qv
