#pragma once
// The physics world of a runtime and its bridge to the scene: it owns the world, builds bodies
// and colliders from the components, keeps them and their objects in step, and tells the
// components what touched.
//
// Each physics step (EngineSystem::physics_step, after the components' on_physics_step):
//   1. Colliders enabled since the last step join their bodies; bodies whose object was moved by
//      code (its transform stamp changed) are placed there; bodies of objects whose removal was
//      asked for leave the world.
//   2. The world steps. Its callbacks only record.
//   3. Moving bodies write their position and rotation back to their objects, parents first.
//   4. Bullets are swept along their path through the step against the triggers they passed.
//   5. What happened is dispatched to the components of both parties, in this order: trigger
//      begins, contact begins, contact persists (every contact still touching that did not begin
//      in this step, asleep or not), contact ends, trigger ends. Within each group the order
//      follows object ids and the colliders' order on their objects, never memory.
//
// Trigger overlaps: a pair overlaps when one of its colliders is a trigger, one of its bodies is
// dynamic and both sides' layers agree (two triggers overlap too). The engine finds overlaps
// where things stand at the start of a step, so a plain body's overlap begins and ends one step
// after it happens; a bullet's is found in the step itself, and a bullet that crosses a trigger
// within one step gets its begin and its end in that step, exactly once.
//
// Who hears an event: every enabled component on the object that carries the collider's body,
// and on the collider's own object when that is a different one. Contact::other is the object
// carrying the other collider's body (its own object when it has none); the other of a trigger
// overlap is the other collider's own object, the one whose tag and components a trigger test
// reads. Handlers may create and remove objects, move them, and change bodies. Once an object's
// removal is asked for, no more begins or persists involve it; the other party still hears the
// end. Ends caused outside a step (an object hidden, a collider disabled) are heard at the next
// dispatch or in the late phase of the frame, whichever comes first; ends caused by a removal
// are heard during the removal itself. An end carries the points and normal of the last step the
// pair touched in. A handler that throws is logged; the rest of that event's receivers are
// skipped and the dispatch goes on.

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/Vec2.h"
#include "platform/physics/ShapeHit.h"

namespace qv {

class PhysicsBody;
class PhysicsShape;
class Runtime;

class PhysicsSystem final : public EngineSystem {
 public:
  static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // The contact trace keeps at most this many entries; later ones are counted, not kept.
  static constexpr size_t kMaxTraceEntries = 20000;

  explicit PhysicsSystem(Runtime& runtime);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // Reads "gravity": [x, y] from the scene settings (default kDefaultGravity).
  void scene_loaded(Runtime& rt, const nlohmann::json& settings) override;
  void physics_step(Runtime& rt, double dt) override;
  // Delivers ends caused since the last step (hidden objects, disabled colliders).
  void late_frame(Runtime& rt) override;
  // The "contacts" section, when tracing.
  void report(const Runtime& rt, nlohmann::json& out) const override;
  // "velocity": the object's (first) body's.
  void report_object(const Runtime& rt, const SceneObject& o, nlohmann::json& entry) const override;

  Vec2 gravity() const;
  void set_gravity(Vec2 g);

  // Every collider containing the point, triggers included; chains never contain a point.
  std::vector<ShapeHit> shapes_at_point(Vec2 world);
  // Every collider overlapping the circle, on all layers. A negative or non-finite radius finds
  // nothing. Both queries see colliders as their objects stand now, ordered by object id, then
  // by the collider's place on its object; objects whose removal was asked for are left out.
  std::vector<ShapeHit> shapes_in_circle(Vec2 centre, float radius);

  // Records every contact and trigger begin and end with the time and both parties' paths, for
  // the report's "contacts" section.
  void set_trace_contacts(bool on);
  bool trace_contacts() const;

  // Touching solid pairs and overlapping trigger pairs right now.
  size_t contact_count() const;
  size_t trigger_overlap_count() const;
  // Seconds of simulated time stepped so far.
  double physics_time() const;

 private:
  friend class PhysicsBody;
  friend class PhysicsShape;
  // What the components tell the system; called from their hooks and setters.
  void body_enabled(PhysicsBody& body);
  void body_disabled(PhysicsBody& body);
  void body_removed(PhysicsBody& body);
  void body_destroyed(PhysicsBody& body);  // its destructor: no engine calls, the world may be going
  void body_changed(PhysicsBody& body);    // kind or bullet changed
  void shape_enabled(PhysicsShape& shape);
  void shape_disabled(PhysicsShape& shape);
  void shape_removed(PhysicsShape& shape);
  void shape_destroyed(PhysicsShape& shape);
  void shape_reshaped(PhysicsShape& shape);
  // Attaches colliders enabled since the last step, so masses and queries are current.
  void flush_pending();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
