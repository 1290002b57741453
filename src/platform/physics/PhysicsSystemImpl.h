#pragma once
// The physics system's insides, shared by the files that each do one of its jobs:
//   PhysicsSystem.cpp   the world's lifetime, one step in order, the components' seam
//   PhysicsBuild.cpp    bodies and colliders made, attached, moved between bodies and freed
//   PhysicsSync.cpp     objects and bodies kept in step, before the world steps and after
//   PhysicsDispatch.cpp what touched, told to both parties in the order PhysicsSystem.h gives
//   PhysicsQueries.cpp  the colliders at a point or in a circle
// Only those files include it.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRecord.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RecordPool.h"
#include "platform/physics/ShapeRecord.h"
#include "platform/physics/TriggerTracker.h"

namespace qv {

enum class ContactPhase { begin, persist, end };

struct PhysicsSystem::Impl {
  explicit Impl(Runtime& runtime);
  ~Impl();

  Runtime& rt;
  // Records live in pools, so the loops over them walk memory in order and their addresses never
  // change; a freed record's place is reused. Declared before the world, which points at them.
  RecordPool<BodyRecord> body_pool;
  RecordPool<ShapeRecord> shape_pool;
  TriggerTracker triggers;
  ContactTracker contacts;
  std::unique_ptr<b2World> world;

  std::vector<BodyRecord*> bodies;  // parents before children once sorted
  std::vector<ShapeRecord*> shapes;
  std::unordered_map<SceneObject*, BodyRecord*> lone_bodies;  // static bodies of colliders with none
  std::vector<ShapeRecord*> pending;
  std::vector<ShapeRecord*> pending_scratch;
  std::vector<ShapeRecord*> child_shapes;  // colliders on another object than their body's
  std::vector<ShapeRecord*> spoiled;       // left out as placed; tried again when their object moves
  std::vector<PhysicsBody*> homeless;      // bodies whose object stood out of range; likewise
  std::vector<BodyRecord*> swept;
  std::vector<ShapeRecord*> shape_scratch;
  std::vector<ContactEvent> contact_batch;
  std::vector<TriggerEvent> trigger_batch;
  uint64_t next_seq = 0;
  uint64_t seen_stamp = 0;  // the transform stamp epoch as of the last sync or write-back
  bool order_dirty = false;
  bool has_dead = false;
  int dispatching = 0;
  double time = 0.0;

  bool tracing = false;
  nlohmann::json trace = nlohmann::json::array();
  size_t trace_dropped = 0;

  void log(const std::string& line) const { rt.log().write(line); }

  // Marks a dispatch (or a late delivery of ends) in progress, so records are not freed under it.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  };

  static int depth_of(const SceneObject* o) {
    int d = 0;
    for (o = o->parent(); o; o = o->parent()) ++d;
    return d;
  }

  template <class T>
  static void erase_one(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }

  // Frees the records of removed bodies and colliders; never while handlers run.
  void compact();
  void step(double dt);

  // ------------------------------------------------------------------ bodies and colliders (PhysicsBuild.cpp)

  void make_body(PhysicsBody& pb);
  BodyRecord* make_lone_body(SceneObject& o);
  void update_swept(BodyRecord& r);
  void drop_overlaps(BodyRecord& r);
  void destroy_body(BodyRecord& r);
  ShapeRecord& record_for(PhysicsShape& ps);
  void queue(ShapeRecord& s);
  void requeue(ShapeRecord& s);
  void unqueue(ShapeRecord& s);
  // The nearest PhysicsBody on the collider's object or up its chain. Null with `blocked` false:
  // there is none, the collider stands on its own. Null with `blocked` true: there is one, but it
  // is switched off or not in the world, so the collider waits.
  BodyRecord* nearest_body(const ShapeRecord& s, bool& blocked) const;
  void attach(ShapeRecord& s);
  void unspoil(ShapeRecord& s);
  void detach(ShapeRecord& s);
  bool give_up(ShapeRecord& s, const std::string& why);
  // Places the collider on the body as its object stands now.
  bool build(ShapeRecord& s, BodyRecord& b);
  void flush_pending();

  // ------------------------------------------------------------------ keeping step with objects (PhysicsSync.cpp)

  void place(BodyRecord& r);
  // A collider on a child of its body's object: moved within the body, or under another body.
  void refit(ShapeRecord& s);
  // A fresh stamp right after the last one we saw means no transform changed anywhere since.
  bool transforms_touched();
  void sync_objects(bool seed_paths);
  void write_back();

  // ------------------------------------------------------------------ dispatch (PhysicsDispatch.cpp)

  void call_one(Component& c, ContactPhase phase, const Contact& contact);
  // Runs one event's handlers. One that throws is logged and the rest of that event's receivers
  // are skipped; the dispatch goes on with the next event, so one faulty component does not
  // leave the others unaware of what touched them.
  template <class Fn>
  void guarded(const char* what, Fn&& fn);
  void call_contact(SceneObject& o, ContactPhase phase, const Contact& contact);
  // The same through a record's cache of the components that listen; `checked`: the caller has
  // just seen the object active.
  void call_contact(SceneObject& o, ListenerCache& cache, ContactPhase phase, const Contact& contact, bool checked = false);
  void call_trigger(SceneObject& o, bool begin, SceneObject& other);
  static Contact contact_for_a(SceneObject& ac, SceneObject& bb, SceneObject& bc, uint64_t id, const ContactGeometry& g);
  static Contact contact_for_b(const Contact& ca, SceneObject& ab);
  // Both sides of one contact; the second still hears it if the first asked for its removal.
  void deliver(ContactPhase phase, SceneObject& ab, SceneObject& ac, SceneObject& bb, SceneObject& bc, uint64_t id,
               const ContactGeometry& g, bool a_side = true, bool b_side = true);
  void note(const char* event, const ObjectRef& a, const ObjectRef& b, const uint64_t* id, const ContactGeometry* g);
  static bool all_usable(std::initializer_list<const ObjectRef*> refs);
  void deliver_trigger(const TriggerEvent& e, bool begin);
  void deliver_contact_begin(const ContactEvent& e);
  void deliver_contact_end(const ContactEvent& e);
  void deliver_persists();
  void deliver_persist(ActiveContact& c);
  void deliver_ends();
  void dispatch();

  // ------------------------------------------------------------------ queries (PhysicsQueries.cpp)

  std::vector<ShapeHit> hits_of(std::vector<ShapeRecord*>& found) const;
  std::vector<ShapeHit> at_point(Vec2 p);
  std::vector<ShapeHit> in_circle(Vec2 centre, float radius);
};

}  // namespace qv
