#pragma once
// A part of the engine that the runtime drives at fixed moments of the frame: physics, input,
// drawing, audio, the ad overlay. Systems are owned by the runtime and found by type.

#include <nlohmann/json_fwd.hpp>

namespace qv {

class Runtime;
class SceneObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After a scene was built, before its components start. `settings` is the scene's
  // "settings" object (empty when it has none).
  virtual void scene_loaded(Runtime&, const nlohmann::json& /*settings*/) {}
  // Once per fixed step, after the components' physics steps: step the world and dispatch
  // what happened in it. Components may create and remove objects in the handlers it calls.
  virtual void physics_step(Runtime&, double /*dt*/) {}
  // The input phase: sample devices or the timeline into the input state.
  virtual void poll_input(Runtime&) {}
  // After the frame steps and tasks: anything that follows the final state of the frame
  // (animation, audio bookkeeping, ad events). May call components.
  virtual void late_frame(Runtime&) {}
  // The drawing phase; must not change the scene.
  virtual void draw(Runtime&) {}
  // Adds this system's section to the headless report.
  virtual void report(const Runtime&, nlohmann::json& /*out*/) const {}
  // Adds what this system knows of one object to the object's entry in the headless report
  // (its "path", "tag", "active" and "position" are there already). Called for every object,
  // in the report's order, before report(); must not change the scene.
  virtual void report_object(const Runtime&, const SceneObject&, nlohmann::json& /*entry*/) const {}
};

}  // namespace qv
