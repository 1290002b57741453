#include "platform/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/Runtime.h"
#include "platform/physics/BodyRecord.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PartyState.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/RecordPool.h"
#include "platform/physics/ShapeCheck.h"
#include "platform/physics/ShapeRecord.h"
#include "platform/physics/TriggerTracker.h"

namespace qv {

namespace {

// A body or collider closer than this to where its object says it is has not been moved.
constexpr float kPoseTolerance = 1e-6f;
constexpr float kScaleTolerance = 1e-5f;
// Handlers that cause further ends are followed this many rounds within one dispatch; the rest
// wait for the next one.
constexpr int kMaxEndRounds = 16;

enum class ContactPhase { begin, persist, end };

b2Vec2 to_b2(Vec2 v) { return {v.x, v.y}; }
Vec2 from_b2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType b2_type(BodyKind kind) {
  switch (kind) {
    case BodyKind::static_body: return b2_staticBody;
    case BodyKind::kinematic: return b2_kinematicBody;
    case BodyKind::dynamic: return b2_dynamicBody;
  }
  return b2_dynamicBody;
}

int depth_of(const SceneObject* o) {
  int d = 0;
  for (o = o->parent(); o; o = o->parent()) ++d;
  return d;
}

// The collider object's pose in the frame of the body's object (position and turn, no scale).
b2Transform relative_pose(const SceneObject& body_object, const SceneObject& shape_object) {
  const b2Transform body(to_b2(body_object.position()), b2Rot(body_object.rotation() * kDegToRad));
  const b2Transform shape(to_b2(shape_object.position()), b2Rot(shape_object.rotation() * kDegToRad));
  return b2MulT(body, shape);
}

bool same_pose(const b2Transform& a, const b2Transform& b) {
  return std::fabs(a.p.x - b.p.x) <= kPoseTolerance && std::fabs(a.p.y - b.p.y) <= kPoseTolerance &&
         std::fabs(a.q.s - b.q.s) <= kPoseTolerance && std::fabs(a.q.c - b.q.c) <= kPoseTolerance;
}

bool same_scale(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= kScaleTolerance && std::fabs(a.y - b.y) <= kScaleTolerance; }

std::string path_or_removed(const ObjectRef& ref) { return ref ? ref->path() : std::string("(removed)"); }

template <class T>
void erase_one(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

class FixtureCollector final : public b2QueryCallback {
 public:
  explicit FixtureCollector(std::vector<b2Fixture*>& out) : out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    out_.push_back(f);
    return true;
  }

 private:
  std::vector<b2Fixture*>& out_;
};

}  // namespace

struct PhysicsSystem::Impl {
  explicit Impl(Runtime& runtime) : rt(runtime), contacts(triggers), world(std::make_unique<b2World>(to_b2(kDefaultGravity))) {
    world->SetContactListener(&contacts);
  }
  ~Impl() {
    // The world frees its bodies without calling back; the records it points at die after it.
    world->SetContactListener(nullptr);
    world.reset();
  }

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

  // ------------------------------------------------------------------ bodies

  void make_body(PhysicsBody& pb) {
    SceneObject& o = pb.object();
    const Vec2 p = o.position();
    const float degrees = o.rotation();
    if (!shape_check::usable_point(p) || !std::isfinite(degrees)) {
      if (std::find(homeless.begin(), homeless.end(), &pb) == homeless.end()) {
        log(o.path() + ": PhysicsBody: the object stands outside the physics world's range; it has no body until it is moved back");
        homeless.push_back(&pb);
      }
      return;
    }
    erase_one(homeless, &pb);
    BodyRecord* rec = body_pool.make();
    b2BodyDef def;
    def.type = b2_type(pb.kind_);
    def.position = to_b2(p);
    def.angle = degrees * kDegToRad;
    def.linearVelocity = to_b2(pb.velocity_);
    def.angularVelocity = pb.angular_velocity_ * kDegToRad;
    def.linearDamping = pb.linear_damping_.value;
    def.angularDamping = pb.angular_damping_.value;
    def.allowSleep = pb.can_sleep_;
    def.fixedRotation = pb.fixed_rotation_;
    def.bullet = pb.bullet_;
    def.gravityScale = pb.gravity_scale_.value;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec);
    rec->body = world->CreateBody(&def);
    rec->object = &o;
    rec->component = &pb;
    rec->stamp = o.transform_stamp();
    rec->seq = ++next_seq;
    rec->depth = depth_of(&o);
    BodyRecord* r = rec;
    pb.record_ = r;
    bodies.push_back(r);
    order_dirty = true;
    update_swept(*r);
    // Colliders below that stood on a body farther up (or on their own) now belong to this one.
    for (auto& s : shapes) {
      if (!s->body || s->body == r || s->dead) continue;
      if (s->object != &o && !s->object->is_descendant_of(o)) continue;
      bool blocked = false;
      if (nearest_body(*s, blocked) == r) requeue(*s);
    }
  }

  BodyRecord* make_lone_body(SceneObject& o) {
    auto found = lone_bodies.find(&o);
    if (found != lone_bodies.end()) return found->second;
    const Vec2 p = o.position();
    const float degrees = o.rotation();
    if (!shape_check::usable_point(p) || !std::isfinite(degrees)) {
      log(o.path() + ": the object stands outside the physics world's range; its colliders are left out");
      return nullptr;
    }
    BodyRecord* rec = body_pool.make();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = to_b2(p);
    def.angle = degrees * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec);
    rec->body = world->CreateBody(&def);
    rec->object = &o;
    rec->stamp = o.transform_stamp();
    rec->seq = ++next_seq;
    rec->depth = depth_of(&o);
    BodyRecord* r = rec;
    bodies.push_back(r);
    lone_bodies[&o] = r;
    order_dirty = true;
    return r;
  }

  void update_swept(BodyRecord& r) {
    const bool want = !r.dead && r.body && r.component && r.component->bullet_ && r.body->GetType() == b2_dynamicBody;
    if (want == r.swept) return;
    r.swept = want;
    r.path.clear();
    if (want) swept.push_back(&r);
    else erase_one(swept, &r);
  }

  void drop_overlaps(BodyRecord& r) {
    for (ShapeRecord* s : r.shapes) triggers.drop(*s);
  }

  void destroy_body(BodyRecord& r) {
    if (!r.body) return;
    drop_overlaps(r);
    world->DestroyBody(r.body);  // reports the ends of its contacts
    r.body = nullptr;
    for (ShapeRecord* s : r.shapes) {
      s->fixtures.clear();
      s->parts.clear();
      s->body = nullptr;
      erase_one(child_shapes, s);
      if (s->component && !s->dead && s->component->is_live()) queue(*s);
    }
    r.shapes.clear();
    r.dead = true;
    has_dead = true;
    update_swept(r);
    if (!r.component) lone_bodies.erase(r.object);
  }

  // ------------------------------------------------------------------ colliders

  ShapeRecord& record_for(PhysicsShape& ps) {
    if (ps.record_) return *ps.record_;
    ShapeRecord* rec = shape_pool.make();
    rec->component = &ps;
    rec->object = &ps.object();
    const auto& comps = ps.object().components();
    uint64_t index = 0;
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() == &ps) index = i;
    rec->key = (ps.object().id() << 24) | ((index & 0xFFu) << 16);
    ShapeRecord* r = rec;
    ps.record_ = r;
    shapes.push_back(r);
    return *r;
  }

  void queue(ShapeRecord& s) {
    if (s.pending) return;
    s.pending = true;
    pending.push_back(&s);
  }

  void requeue(ShapeRecord& s) {
    detach(s);
    queue(s);
  }

  void unqueue(ShapeRecord& s) {
    if (!s.pending) return;
    s.pending = false;
    erase_one(pending, &s);
  }

  // The nearest PhysicsBody on the collider's object or up its chain. Null with `blocked` false:
  // there is none, the collider stands on its own. Null with `blocked` true: there is one, but it
  // is switched off or not in the world, so the collider waits.
  BodyRecord* nearest_body(const ShapeRecord& s, bool& blocked) const {
    blocked = false;
    for (SceneObject* o = s.object; o; o = o->parent())
      for (const auto& c : o->components())
        if (auto* pb = dynamic_cast<PhysicsBody*>(c.get())) {
          if (pb->enabled() && pb->record_ && pb->record_->body && !pb->record_->dead) return pb->record_;
          blocked = true;
          return nullptr;
        }
    return nullptr;
  }

  void attach(ShapeRecord& s) {
    if (s.dead || s.body || !s.component || !s.component->is_live() || object_gone(s.object)) return;
    bool blocked = false;
    BodyRecord* b = nearest_body(s, blocked);
    if (blocked) {
      queue(s);
      return;
    }
    if (!b) b = make_lone_body(*s.object);
    if (!b || !build(s, *b)) {
      if (b && !b->component && b->shapes.empty()) destroy_body(*b);
      s.stamp = s.object->transform_stamp();
      if (!s.spoiled) spoiled.push_back(&s);
      s.spoiled = true;
      return;
    }
    unspoil(s);
  }

  void unspoil(ShapeRecord& s) {
    if (!s.spoiled) return;
    s.spoiled = false;
    erase_one(spoiled, &s);
  }

  void detach(ShapeRecord& s) {
    if (!s.body) return;
    BodyRecord* b = s.body;
    triggers.drop(s);
    if (b->body)
      for (b2Fixture* f : s.fixtures) b->body->DestroyFixture(f);  // reports the ends of its contacts
    s.fixtures.clear();
    s.parts.clear();
    s.body = nullptr;
    erase_one(b->shapes, &s);
    erase_one(child_shapes, &s);
    if (!b->component && b->shapes.empty()) destroy_body(*b);
  }

  bool give_up(ShapeRecord& s, const std::string& why) {
    if (!s.problem_logged)
      log(s.object->path() + ": " + s.component->shape_name() + ": " + why + "; the collider is left out of the physics world");
    s.problem_logged = true;
    return false;
  }

  // Places the collider on the body as its object stands now.
  bool build(ShapeRecord& s, BodyRecord& b) {
    PhysicsShape& ps = *s.component;
    const ShapeOutline outline = ps.outline();
    const SceneObject& so = *s.object;
    const SceneObject& bo = *b.object;
    const b2Transform body_pose(to_b2(bo.position()), b2Rot(bo.rotation() * kDegToRad));
    // On the body's own object a point only needs the object's scale; on a child it goes through
    // the world and back into the body's frame.
    const bool own = &so == &bo;
    const Vec2 own_scale = so.lossy_scale();
    auto to_body = [&](Vec2 local) {
      if (own) return b2Vec2(local.x * own_scale.x, local.y * own_scale.y);
      return b2MulT(body_pose, to_b2(so.transform_point(local)));
    };

    std::vector<std::unique_ptr<b2Shape>> made;
    std::vector<Vec2> placed;
    switch (outline.kind) {
      case ShapeOutline::Kind::circle: {
        if (outline.points.empty()) return give_up(s, "the circle has no centre");
        const Vec2 c = outline.points.front();
        const b2Vec2 centre = to_body(c);
        const float r = std::max((from_b2(to_body(c + Vec2{outline.radius, 0.0f})) - from_b2(centre)).length(),
                                 (from_b2(to_body(c + Vec2{0.0f, outline.radius})) - from_b2(centre)).length());
        if (!shape_check::usable_point(from_b2(centre)) || !std::isfinite(r)) return give_up(s, "the circle lies outside the physics world's range");
        if (r < shape_check::kMinRadius) return give_up(s, "the object's scale makes the circle smaller than " + std::to_string(shape_check::kMinRadius));
        if (r > shape_check::kMaxCoordinate) return give_up(s, "the object's scale makes the circle too large");
        auto circle = std::make_unique<b2CircleShape>();
        circle->m_p = centre;
        circle->m_radius = own ? outline.radius * std::max(std::fabs(own_scale.x), std::fabs(own_scale.y)) : r;
        made.push_back(std::move(circle));
        break;
      }
      case ShapeOutline::Kind::polygon: {
        for (Vec2 p : outline.points) placed.push_back(from_b2(to_body(p)));
        if (auto problem = shape_check::polygon_problem(placed)) return give_up(s, "as scaled and placed, " + *problem);
        b2Vec2 pts[b2_maxPolygonVertices];
        for (size_t i = 0; i < placed.size(); ++i) pts[i] = to_b2(placed[i]);
        auto poly = std::make_unique<b2PolygonShape>();
        poly->Set(pts, static_cast<int32>(placed.size()));
        made.push_back(std::move(poly));
        break;
      }
      case ShapeOutline::Kind::chain: {
        for (Vec2 p : outline.points) placed.push_back(from_b2(to_body(p)));
        if (auto problem = shape_check::chain_problem(placed)) return give_up(s, "as scaled and placed, " + *problem);
        const bool closed = shape_check::chain_is_closed(placed);
        std::vector<b2Vec2> pts;
        for (Vec2 p : placed) pts.push_back(to_b2(p));
        if (outline.one_sided) {
          auto chain = std::make_unique<b2ChainShape>();
          if (closed) {
            chain->CreateLoop(pts.data(), static_cast<int32>(pts.size() - 1));
          } else {
            const b2Vec2 before = pts[0] + (pts[0] - pts[1]);
            const b2Vec2 after = pts.back() + (pts.back() - pts[pts.size() - 2]);
            chain->CreateChain(pts.data(), static_cast<int32>(pts.size()), before, after);
          }
          made.push_back(std::move(chain));
        } else {
          for (size_t i = 0; i + 1 < pts.size(); ++i) {
            auto edge = std::make_unique<b2EdgeShape>();
            edge->SetTwoSided(pts[i], pts[i + 1]);
            made.push_back(std::move(edge));
          }
        }
        break;
      }
    }

    s.parts.assign(made.size(), FixturePart{});
    s.fixtures.clear();
    b2FixtureDef def;
    def.density = ps.density_.value;
    def.friction = ps.friction_.value;
    def.restitution = ps.restitution_.value;
    def.isSensor = ps.trigger_;
    def.filter.categoryBits = static_cast<uint16>(1u << ps.layer_.value);
    def.filter.maskBits = ps.collides_with_.bits;
    for (size_t i = 0; i < made.size(); ++i) {
      s.parts[i] = {&s, static_cast<uint32_t>(i)};
      def.shape = made[i].get();
      def.userData.pointer = reinterpret_cast<uintptr_t>(&s.parts[i]);
      s.fixtures.push_back(b.body->CreateFixture(&def));
    }
    s.body = &b;
    s.stamp = so.transform_stamp();
    s.placed = relative_pose(bo, so);
    s.scale = so.lossy_scale();
    s.problem_logged = false;
    b.shapes.push_back(&s);
    if (s.object != b.object) child_shapes.push_back(&s);
    return true;
  }

  void flush_pending() {
    if (pending.empty()) return;
    pending_scratch.swap(pending);
    pending.clear();
    for (ShapeRecord* s : pending_scratch) s->pending = false;
    for (ShapeRecord* s : pending_scratch) attach(*s);
    pending_scratch.clear();
  }

  // ------------------------------------------------------------------ keeping step with objects

  void place(BodyRecord& r) {
    SceneObject& o = *r.object;
    const Vec2 p = o.position();
    const float degrees = o.rotation();
    if (!shape_check::usable_point(p) || !std::isfinite(degrees)) {
      if (!r.bad_pose_logged) log(o.path() + ": moved outside the physics world's range; its body stays where it was");
      r.bad_pose_logged = true;
      return;
    }
    r.bad_pose_logged = false;
    const b2Transform target(to_b2(p), b2Rot(degrees * kDegToRad));
    if (!same_pose(target, r.body->GetTransform())) {
      r.body->SetTransform(target.p, degrees * kDegToRad);
      if (r.body->GetType() != b2_staticBody) {
        r.body->SetAwake(true);
      } else {
        // The engine never wakes anything from a static body: what rested on it must notice
        // that it went.
        for (b2ContactEdge* e = r.body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
      }
    }
    const int d = depth_of(&o);
    if (d != r.depth) {
      r.depth = d;
      order_dirty = true;
    }
    // A lone collider may have been moved under a body; a scaled object reshapes its colliders.
    shape_scratch.assign(r.shapes.begin(), r.shapes.end());
    for (ShapeRecord* s : shape_scratch) {
      if (s->object != r.object) continue;
      bool blocked = false;
      if (!r.component && (nearest_body(*s, blocked) != nullptr || blocked)) requeue(*s);
      else if (!same_scale(s->object->lossy_scale(), s->scale)) requeue(*s);
      else s->stamp = s->object->transform_stamp();
    }
  }

  // A collider on a child of its body's object: moved within the body, or under another body.
  void refit(ShapeRecord& s) {
    const uint64_t st = s.object->transform_stamp();
    if (st == s.stamp) return;
    s.stamp = st;
    bool blocked = false;
    if (nearest_body(s, blocked) != s.body) {
      requeue(s);
      return;
    }
    if (!same_pose(relative_pose(*s.body->object, *s.object), s.placed) || !same_scale(s.object->lossy_scale(), s.scale)) requeue(s);
  }

  // A fresh stamp right after the last one we saw means no transform changed anywhere since.
  bool transforms_touched() {
    const uint64_t probe = rt.next_transform_stamp();
    const bool touched = probe != seen_stamp + 1;
    seen_stamp = probe;
    return touched;
  }

  void sync_objects(bool seed_paths) {
    flush_pending();
    const bool moved = transforms_touched() || !pending.empty();
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyRecord& r = *bodies[i];
      if (r.dead || !r.body) continue;
      if (object_gone(r.object)) {
        if (r.body->IsEnabled()) {
          drop_overlaps(r);
          r.body->SetEnabled(false);  // reports the ends of its contacts
        }
        continue;
      }
      if (!r.body->IsEnabled()) continue;
      if (moved) {
        const uint64_t st = r.object->transform_stamp();
        if (st != r.stamp) {
          place(r);
          r.stamp = r.object->transform_stamp();
        }
      }
      if (seed_paths && r.swept) {
        r.path.clear();
        r.path.push_back(r.body->GetTransform());
      }
    }
    if (moved) {
      shape_scratch.assign(child_shapes.begin(), child_shapes.end());
      for (ShapeRecord* s : shape_scratch)
        if (s->body) refit(*s);
      shape_scratch.assign(spoiled.begin(), spoiled.end());
      for (ShapeRecord* s : shape_scratch)
        if (s->object->transform_stamp() != s->stamp) queue(*s);
      const std::vector<PhysicsBody*> waiting = homeless;
      for (PhysicsBody* pb : waiting)
        if (pb->is_live()) make_body(*pb);
    }
    flush_pending();
    seen_stamp = rt.next_transform_stamp();
    if (order_dirty) {
      std::stable_sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) {
        return a->depth != b->depth ? a->depth < b->depth : a->seq < b->seq;
      });
      order_dirty = false;
    }
  }

  void write_back() {
    for (BodyRecord* rp : bodies) {
      BodyRecord& r = *rp;
      if (r.dead || !r.body || !r.component || !r.body->IsEnabled()) continue;
      const b2BodyType type = r.body->GetType();
      bool write = false;
      const bool awake = r.body->IsAwake();
      if (type == b2_dynamicBody) {
        // The step a body falls asleep in still moved it; a sleeping body still puts back an
        // object that its parent's write-back carried off.
        write = awake || r.was_awake || (r.depth > 0 && r.object->transform_stamp() != r.stamp);
      } else if (type == b2_kinematicBody) {
        write = (awake || r.was_awake) && (r.body->GetLinearVelocity().LengthSquared() > 0.0f || r.body->GetAngularVelocity() != 0.0f || r.was_awake);
      }
      r.was_awake = awake;
      if (!write) continue;
      const b2Transform& xf = r.body->GetTransform();
      r.object->set_position(from_b2(xf.p));
      r.object->set_rotation(r.body->GetAngle() * kRadToDeg);
      r.stamp = r.object->transform_stamp();
      for (ShapeRecord* s : r.shapes)
        if (s->object != r.object) s->stamp = s->object->transform_stamp();
    }
    seen_stamp = rt.next_transform_stamp();  // the write-backs' own stamps are accounted for
  }

  // ------------------------------------------------------------------ dispatch

  void call_one(Component& c, ContactPhase phase, const Contact& contact) {
    if (!c.enabled()) return;
    switch (phase) {
      case ContactPhase::begin: c.on_contact_begin(contact); break;
      case ContactPhase::persist: c.on_contact_persist(contact); break;
      case ContactPhase::end: c.on_contact_end(contact); break;
    }
  }

  // Runs one event's handlers. One that throws is logged and the rest of that event's receivers
  // are skipped; the dispatch goes on with the next event, so one faulty component does not
  // leave the others unaware of what touched them.
  template <class Fn>
  void guarded(const char* what, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      log(std::string("A ") + what + " handler failed: " + e.what());
    } catch (...) {
      log(std::string("A ") + what + " handler failed");
    }
  }

  void call_contact(SceneObject& o, ContactPhase phase, const Contact& contact) {
    if (!o.active_in_hierarchy()) return;
    const auto& comps = o.components();
    const size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i) call_one(*comps[i], phase, contact);
  }

  // The same through a record's cache of the components that listen; `checked`: the caller has
  // just seen the object active.
  void call_contact(SceneObject& o, ListenerCache& cache, ContactPhase phase, const Contact& contact, bool checked = false) {
    if (!checked && !o.active_in_hierarchy()) return;
    const ListenerCache& list = listeners_of(o, cache, o.components().size());
    for (Component* c : list) call_one(*c, phase, contact);
  }

  void call_trigger(SceneObject& o, bool begin, SceneObject& other) {
    if (!o.active_in_hierarchy()) return;
    const auto& comps = o.components();
    const size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i) {
      Component& c = *comps[i];
      if (!c.enabled()) continue;
      if (begin) c.on_trigger_begin(other);
      else c.on_trigger_end(other);
    }
  }

  static Contact contact_for_a(SceneObject& ac, SceneObject& bb, SceneObject& bc, uint64_t id, const ContactGeometry& g) {
    Contact ca;
    ca.other = &bb;
    ca.own_collider = &ac;
    ca.other_collider = &bc;
    ca.id = id;
    ca.points = g.points;
    ca.point_count = g.point_count;
    ca.normal = g.normal;
    ca.relative_velocity = g.relative_velocity;
    return ca;
  }

  static Contact contact_for_b(const Contact& ca, SceneObject& ab) {
    Contact cb = ca;
    cb.other = &ab;
    std::swap(cb.own_collider, cb.other_collider);
    cb.normal = -ca.normal;
    cb.relative_velocity = -ca.relative_velocity;
    return cb;
  }

  // Both sides of one contact; the second still hears it if the first asked for its removal.
  void deliver(ContactPhase phase, SceneObject& ab, SceneObject& ac, SceneObject& bb, SceneObject& bc, uint64_t id,
               const ContactGeometry& g, bool a_side = true, bool b_side = true) {
    const Contact ca = contact_for_a(ac, bb, bc, id, g);
    if (a_side) {
      call_contact(ab, phase, ca);
      if (&ac != &ab) call_contact(ac, phase, ca);
    }
    if (b_side) {
      const Contact cb = contact_for_b(ca, ab);
      call_contact(bb, phase, cb);
      if (&bc != &bb) call_contact(bc, phase, cb);
    }
  }

  void note(const char* event, const ObjectRef& a, const ObjectRef& b, const uint64_t* id, const ContactGeometry* g) {
    if (!tracing) return;
    if (!a && !b) return;
    if (trace.size() >= kMaxTraceEntries) {
      ++trace_dropped;
      return;
    }
    // Whole microseconds: the sum of many steps carries float noise a designer need not read.
    const double t = std::round(time * 1e6) / 1e6;
    nlohmann::json e = {{"t", t}, {"event", event}, {"a", path_or_removed(a)}, {"b", path_or_removed(b)}};
    if (id) e["id"] = *id;
    if (g && g->point_count > 0) e["point"] = {g->points[0].x, g->points[0].y};
    trace.push_back(std::move(e));
  }

  static bool all_usable(std::initializer_list<const ObjectRef*> refs) {
    for (const ObjectRef* r : refs)
      if (!*r || !object_usable(r->get())) return false;
    return true;
  }

  void deliver_trigger(const TriggerEvent& e, bool begin) {
    note(begin ? "trigger_begin" : "trigger_end", e.a_collider, e.b_collider, nullptr, nullptr);
    if (begin) {
      if (!all_usable({&e.a_body, &e.a_collider, &e.b_body, &e.b_collider})) return;
      call_trigger(*e.a_body, true, *e.b_collider);
      if (e.a_collider.get() != e.a_body.get()) call_trigger(*e.a_collider, true, *e.b_collider);
      call_trigger(*e.b_body, true, *e.a_collider);
      if (e.b_collider.get() != e.b_body.get()) call_trigger(*e.b_collider, true, *e.a_collider);
      return;
    }
    // An end reaches each side that is still there, as long as the other side still exists.
    const bool a_alive = e.a_body && e.a_collider, b_alive = e.b_body && e.b_collider;
    if (!a_alive || !b_alive) return;
    if (all_usable({&e.a_body, &e.a_collider})) {
      call_trigger(*e.a_body, false, *e.b_collider);
      if (e.a_collider.get() != e.a_body.get()) call_trigger(*e.a_collider, false, *e.b_collider);
    }
    if (all_usable({&e.b_body, &e.b_collider})) {
      call_trigger(*e.b_body, false, *e.a_collider);
      if (e.b_collider.get() != e.b_body.get()) call_trigger(*e.b_collider, false, *e.a_collider);
    }
  }

  void deliver_contact_begin(const ContactEvent& e) {
    note("contact_begin", e.a_body, e.b_body, &e.id, &e.geometry);
    if (!all_usable({&e.a_body, &e.a_collider, &e.b_body, &e.b_collider})) return;
    deliver(ContactPhase::begin, *e.a_body, *e.a_collider, *e.b_body, *e.b_collider, e.id, e.geometry);
  }

  void deliver_contact_end(const ContactEvent& e) {
    note("contact_end", e.a_body, e.b_body, &e.id, &e.geometry);
    if (!(e.a_body && e.a_collider && e.b_body && e.b_collider)) return;
    const bool a_side = all_usable({&e.a_body, &e.a_collider});
    const bool b_side = all_usable({&e.b_body, &e.b_collider});
    if (a_side || b_side) deliver(ContactPhase::end, *e.a_body, *e.a_collider, *e.b_body, *e.b_collider, e.id, e.geometry, a_side, b_side);
  }

  void deliver_persists() {
    auto& active = contacts.active();
    // One guard for the whole pass, resumed after a failing contact: a guard per contact would
    // cost more than the delivery itself.
    size_t next = 0;
    while (next < active.size()) {
      guarded("contact persist", [&] {
        while (next < active.size()) deliver_persist(active[next++]);
      });
    }
  }

  void deliver_persist(ActiveContact& c) {
    if (c.fresh) {
      c.fresh = false;  // began in this step: its first persist comes with the next
      return;
    }
    if (c.ended) return;
    BodyRecord& ra = *c.body_a;
    BodyRecord& rb = *c.body_b;
    SceneObject& ab = *ra.object;
    SceneObject& bb = *rb.object;
    SceneObject& ac = *c.collider_a;
    SceneObject& bc = *c.collider_b;
    if (!object_usable(&ab) || !object_usable(&bb)) return;
    if ((&ac != &ab && !object_usable(&ac)) || (&bc != &bb && !object_usable(&bc))) return;
    // Nothing of a pair at rest changes while both its bodies sleep: the engine leaves it alone.
    if (!c.settled || ra.body->IsAwake() || rb.body->IsAwake()) {
      ContactTracker::measure(c.contact, c.flip, c.geometry);
      c.settled = true;
    }
    const Contact ca = contact_for_a(ac, bb, bc, c.id, c.geometry);
    call_contact(ab, ra.listeners, ContactPhase::persist, ca, true);
    if (&ac != &ab) call_contact(ac, c.shape_a->listeners, ContactPhase::persist, ca);
    // A handler that hid or disabled either party has ended the contact.
    if (c.ended) return;
    const Contact cb = contact_for_b(ca, ab);
    call_contact(bb, rb.listeners, ContactPhase::persist, cb, true);
    if (&bc != &bb) call_contact(bc, c.shape_b->listeners, ContactPhase::persist, cb);
  }

  void deliver_ends() {
    for (int round = 0; round < kMaxEndRounds; ++round) {
      if (contacts.ends().empty() && triggers.ends().empty()) return;
      contact_batch.swap(contacts.ends());
      std::sort(contact_batch.begin(), contact_batch.end(), key_less<ContactEvent>);
      for (const ContactEvent& e : contact_batch) guarded("contact end", [&] { deliver_contact_end(e); });
      contact_batch.clear();
      trigger_batch.swap(triggers.ends());
      std::sort(trigger_batch.begin(), trigger_batch.end(), key_less<TriggerEvent>);
      for (const TriggerEvent& e : trigger_batch) guarded("trigger end", [&] { deliver_trigger(e, false); });
      trigger_batch.clear();
    }
  }

  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  };

  void dispatch() {
    Nesting guard(dispatching);
    trigger_batch.swap(triggers.begins());
    std::sort(trigger_batch.begin(), trigger_batch.end(), key_less<TriggerEvent>);
    for (const TriggerEvent& e : trigger_batch) guarded("trigger begin", [&] { deliver_trigger(e, true); });
    trigger_batch.clear();

    contact_batch.swap(contacts.begins());
    std::sort(contact_batch.begin(), contact_batch.end(), key_less<ContactEvent>);
    for (const ContactEvent& e : contact_batch) guarded("contact begin", [&] { deliver_contact_begin(e); });
    contact_batch.clear();

    deliver_persists();
    deliver_ends();
  }

  // Frees the records of removed bodies and colliders; never while handlers run.
  void compact() {
    if (dispatching > 0) return;
    contacts.settle();
    if (!has_dead) return;
    std::erase_if(pending, [](ShapeRecord* s) { return s->dead; });
    std::erase_if(bodies, [&](BodyRecord* r) {
      if (!r->dead) return false;
      body_pool.release(r);
      return true;
    });
    std::erase_if(shapes, [&](ShapeRecord* s) {
      if (!s->dead || s->body) return false;
      shape_pool.release(s);
      return true;
    });
    has_dead = false;
  }

  void step(double dt) {
    sync_objects(true);
    world->Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
    time += dt;
    write_back();
    triggers.update(*world, swept);
    contacts.merge_fresh();
    dispatch();
    compact();
  }

  // ------------------------------------------------------------------ queries

  std::vector<ShapeHit> hits_of(std::vector<ShapeRecord*>& found) const {
    std::erase_if(found, [](const ShapeRecord* s) {
      return s->dead || !s->component || !s->body || !object_usable(s->object) || !object_usable(s->body->object);
    });
    std::sort(found.begin(), found.end(), [](const ShapeRecord* a, const ShapeRecord* b) { return a->key < b->key; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<ShapeHit> out;
    out.reserve(found.size());
    for (ShapeRecord* s : found) out.push_back({s->component, s->object, s->body->object, s->body->component});
    return out;
  }

  std::vector<ShapeHit> at_point(Vec2 p) {
    if (!shape_check::usable_point(p)) return {};
    sync_objects(false);
    std::vector<b2Fixture*> fixtures;
    FixtureCollector collect(fixtures);
    b2AABB box;
    box.lowerBound = to_b2(p) - b2Vec2(0.001f, 0.001f);
    box.upperBound = to_b2(p) + b2Vec2(0.001f, 0.001f);
    world->QueryAABB(&collect, box);
    std::vector<ShapeRecord*> found;
    for (b2Fixture* f : fixtures)
      if (part_of(f) && f->TestPoint(to_b2(p))) found.push_back(part_of(f)->shape);
    return hits_of(found);
  }

  std::vector<ShapeHit> in_circle(Vec2 centre, float radius) {
    if (!shape_check::usable_point(centre) || !std::isfinite(radius) || radius < 0.0f || radius > shape_check::kMaxCoordinate) return {};
    sync_objects(false);
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform xf(to_b2(centre), b2Rot(0.0f));
    std::vector<b2Fixture*> fixtures;
    FixtureCollector collect(fixtures);
    b2AABB box;
    box.lowerBound = to_b2(centre) - b2Vec2(radius, radius);
    box.upperBound = to_b2(centre) + b2Vec2(radius, radius);
    world->QueryAABB(&collect, box);
    std::vector<ShapeRecord*> found;
    for (b2Fixture* f : fixtures) {
      if (!part_of(f)) continue;
      const b2Shape* shape = f->GetShape();
      for (int k = 0; k < shape->GetChildCount(); ++k)
        if (b2TestOverlap(&circle, 0, shape, k, xf, f->GetBody()->GetTransform())) {
          found.push_back(part_of(f)->shape);
          break;
        }
    }
    return hits_of(found);
  }
};

// ------------------------------------------------------------------ PhysicsSystem

PhysicsSystem::PhysicsSystem(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system (a runtime torn down in an unusual order) must not reach
  // back into it.
  for (auto& b : impl_->bodies)
    if (b->component) b->component->system_ = nullptr, b->component->record_ = nullptr;
  for (auto& s : impl_->shapes)
    if (s->component) s->component->system_ = nullptr, s->component->record_ = nullptr;
}

void PhysicsSystem::scene_loaded(Runtime& rt, const nlohmann::json& settings) {
  Vec2 g = kDefaultGravity;
  if (settings.is_object() && settings.contains("gravity")) {
    const auto& v = settings["gravity"];
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && std::isfinite(v[0].get<double>()) &&
        std::isfinite(v[1].get<double>())) {
      g = {v[0].get<float>(), v[1].get<float>()};
    } else {
      rt.log().write("Scene \"" + rt.active_scene_name() + "\": the gravity setting is not [x, y]; using the default");
    }
  }
  set_gravity(g);
}

void PhysicsSystem::physics_step(Runtime&, double dt) {
  if (!(dt > 0.0)) return;
  impl_->step(dt);
}

void PhysicsSystem::late_frame(Runtime&) {
  if (impl_->dispatching > 0) return;
  {
    Impl::Nesting guard(impl_->dispatching);
    impl_->deliver_ends();
  }
  impl_->compact();
}

void PhysicsSystem::report_object(const Runtime&, const SceneObject& o, nlohmann::json& entry) const {
  if (const auto* pb = o.get_component<PhysicsBody>()) {
    const Vec2 v = pb->velocity();
    entry["velocity"] = {v.x, v.y};
  }
}

void PhysicsSystem::report(const Runtime&, nlohmann::json& out) const {
  if (impl_->tracing) {
    out["contacts"] = impl_->trace;
    if (impl_->trace_dropped > 0) out["contacts_dropped"] = impl_->trace_dropped;
  }
}

Vec2 PhysicsSystem::gravity() const { return from_b2(impl_->world->GetGravity()); }

void PhysicsSystem::set_gravity(Vec2 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) return;
  impl_->world->SetGravity(to_b2(g));
  for (b2Body* b = impl_->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

std::vector<ShapeHit> PhysicsSystem::shapes_at_point(Vec2 world) { return impl_->at_point(world); }
std::vector<ShapeHit> PhysicsSystem::shapes_in_circle(Vec2 centre, float radius) { return impl_->in_circle(centre, radius); }

void PhysicsSystem::set_trace_contacts(bool on) { impl_->tracing = on; }
bool PhysicsSystem::trace_contacts() const { return impl_->tracing; }

size_t PhysicsSystem::contact_count() const {
  size_t n = 0;
  for (const auto& c : impl_->contacts.active()) n += c.ended ? 0 : 1;
  return n;
}
size_t PhysicsSystem::trigger_overlap_count() const { return impl_->triggers.overlapping().size(); }
double PhysicsSystem::physics_time() const { return impl_->time; }

void PhysicsSystem::flush_pending() { impl_->flush_pending(); }

// ------------------------------------------------------------------ the components' seam

void PhysicsSystem::body_enabled(PhysicsBody& pb) {
  if (!pb.record_) {
    impl_->make_body(pb);
    return;
  }
  BodyRecord& r = *pb.record_;
  if (!r.body || r.body->IsEnabled()) return;
  r.body->SetEnabled(true);
  // It may have been moved while it was out of the world, and the syncs since did not look.
  impl_->place(r);
  r.stamp = r.object->transform_stamp();
}

void PhysicsSystem::body_disabled(PhysicsBody& pb) {
  erase_one(impl_->homeless, &pb);
  if (!pb.record_ || !pb.record_->body) return;
  BodyRecord& r = *pb.record_;
  if (!r.body->IsEnabled()) return;
  impl_->drop_overlaps(r);
  r.body->SetEnabled(false);  // reports the ends of its contacts
}

void PhysicsSystem::body_removed(PhysicsBody& pb) {
  erase_one(impl_->homeless, &pb);
  if (!pb.record_) return;
  BodyRecord& r = *pb.record_;
  pb.record_ = nullptr;
  impl_->destroy_body(r);
  r.component = nullptr;
  if (impl_->rt.phase() == FramePhase::removal && impl_->dispatching == 0) {
    Impl::Nesting guard(impl_->dispatching);
    impl_->deliver_ends();
  }
}

void PhysicsSystem::body_destroyed(PhysicsBody& pb) {
  erase_one(impl_->homeless, &pb);
  if (!pb.record_) return;
  pb.record_->component = nullptr;
  pb.record_ = nullptr;
}

void PhysicsSystem::body_changed(PhysicsBody& pb) {
  if (pb.record_) impl_->update_swept(*pb.record_);
}

void PhysicsSystem::shape_enabled(PhysicsShape& ps) {
  ShapeRecord& s = impl_->record_for(ps);
  if (!s.body) impl_->queue(s);
}

void PhysicsSystem::shape_disabled(PhysicsShape& ps) {
  if (!ps.record_) return;
  impl_->unqueue(*ps.record_);
  impl_->unspoil(*ps.record_);
  impl_->detach(*ps.record_);
}

void PhysicsSystem::shape_removed(PhysicsShape& ps) {
  if (!ps.record_) return;
  ShapeRecord& s = *ps.record_;
  impl_->unqueue(s);
  impl_->unspoil(s);
  impl_->detach(s);
  s.dead = true;
  s.component = nullptr;
  ps.record_ = nullptr;
  impl_->has_dead = true;
  if (impl_->rt.phase() == FramePhase::removal && impl_->dispatching == 0) {
    Impl::Nesting guard(impl_->dispatching);
    impl_->deliver_ends();
  }
}

void PhysicsSystem::shape_destroyed(PhysicsShape& ps) {
  if (!ps.record_) return;
  impl_->unspoil(*ps.record_);
  ps.record_->component = nullptr;
  ps.record_ = nullptr;
}

void PhysicsSystem::shape_reshaped(PhysicsShape& ps) {
  if (!ps.record_ || !ps.is_live()) return;
  impl_->requeue(*ps.record_);
}

}  // namespace qv
