// Bodies and colliders: made when their components come alive, attached to the nearest body up
// the object chain (or to a static body of their own), rebuilt when moved under another body or
// rescaled, and freed when their components go.

#include <cmath>
#include <string>

#include "platform/physics/PartyState.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsSystemImpl.h"
#include "platform/physics/ShapeCheck.h"

namespace qv {

// Makes the Box2D body from the object's pose and the component's fields, then takes over
// colliders below it. An object out of range gets no body and waits in homeless.
void PhysicsSystem::Impl::make_body(PhysicsBody& pb) {
  SceneObject& o = pb.object();
  const Vec2 p = o.position();
  const float degrees = o.rotation();
  if (!shape_check::usable_point(p) || !std::isfinite(degrees)) {
    // Being listed already means the message was logged, so repeated attempts add neither a second
    // entry nor a second line.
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
  def.angle = to_radians(degrees);
  def.linearVelocity = to_b2(pb.velocity_);
  def.angularVelocity = to_radians(pb.angular_velocity_);
  def.linearDamping = pb.linear_damping_.value;
  def.angularDamping = pb.angular_damping_.value;
  def.allowSleep = pb.can_sleep_;
  def.fixedRotation = pb.fixed_rotation_;
  def.bullet = pb.bullet_;
  def.gravityScale = pb.gravity_scale_.value;
  // Box2D keeps this raw pointer for the body's whole life, so the record must outlive the body.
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
    // A collider without a body needs no move: it looks for its nearest body when it is attached.
    if (!s->body || s->body == r || s->dead) continue;
    if (s->object != &o && !s->object->is_descendant_of(o)) continue;
    bool blocked = false;
    // With bodies on A and on its grandchild C, a new body on the child B takes B's colliders from
    // A, but C's stay with C, since the search from there stops at C.
    if (nearest_body(*s, blocked) == r) requeue(*s);
  }
}

// Colliders with no body above them share one static body per object: two on the same wall get the
// same record. The missing component is what marks a body as lone elsewhere. Returns null when the
// object is out of range.
BodyRecord* PhysicsSystem::Impl::make_lone_body(SceneObject& o) {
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
  def.angle = to_radians(degrees);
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

void PhysicsSystem::Impl::update_swept(BodyRecord& r) {
  const bool want = !r.dead && r.body && r.component && r.component->bullet_ && r.body->GetType() == b2_dynamicBody;
  // Acting only on a change keeps a body from entering swept twice. The path is cleared either
  // way, so no old points carry over.
  if (want == r.swept) return;
  r.swept = want;
  r.path.clear();
  if (want) swept.push_back(&r);
  else erase_one(swept, &r);
}

void PhysicsSystem::Impl::drop_overlaps(BodyRecord& r) {
  for (ShapeRecord* s : r.shapes) triggers.drop(*s);
}

void PhysicsSystem::Impl::destroy_body(BodyRecord& r) {
  if (!r.body) return;
  // Overlaps go first, while the fixtures they refer to still exist.
  drop_overlaps(r);
  world->DestroyBody(r.body);  // reports the ends of its contacts
  r.body = nullptr;
  for (ShapeRecord* s : r.shapes) {
    // Cleared only after DestroyBody: its end callbacks can still reach the parts through the
    // fixtures' user data, and afterwards the fixture pointers dangle.
    s->fixtures.clear();
    s->parts.clear();
    s->body = nullptr;
    erase_one(child_shapes, s);
    // Colliders that are still live outlast the body and wait in the queue for another one.
    if (s->component && !s->dead && s->component->is_live()) queue(*s);
  }
  r.shapes.clear();
  // Must precede update_swept, which takes a dead body off the swept list.
  r.dead = true;
  has_dead = true;
  update_swept(r);
  // Otherwise make_lone_body would hand out this dead record for the same object.
  if (!r.component) lone_bodies.erase(r.object);
}

ShapeRecord& PhysicsSystem::Impl::record_for(PhysicsShape& ps) {
  if (ps.record_) return *ps.record_;
  ShapeRecord* rec = shape_pool.make();
  rec->component = &ps;
  rec->object = &ps.object();
  const auto& comps = ps.object().components();
  uint64_t index = 0;
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == &ps) index = i;
  // Orders colliders by object id, then by place on the object. The mask keeps the index out of
  // the id's bits, and the low 16 bits stay zero. Id 5 with index 2 gives 5 * 16777216 + 2 * 65536
  // = 84017152.
  rec->key = (ps.object().id() << 24) | ((index & 0xFFu) << 16);
  ShapeRecord* r = rec;
  ps.record_ = r;
  shapes.push_back(r);
  return *r;
}

void PhysicsSystem::Impl::queue(ShapeRecord& s) {
  // The flag mirrors membership in pending, so queueing twice leaves one entry.
  if (s.pending) return;
  s.pending = true;
  pending.push_back(&s);
}

void PhysicsSystem::Impl::requeue(ShapeRecord& s) {
  // attach skips a collider that still has a body, so it has to be detached before it is queued.
  detach(s);
  queue(s);
}

void PhysicsSystem::Impl::unqueue(ShapeRecord& s) {
  if (!s.pending) return;
  s.pending = false;
  erase_one(pending, &s);
}

// The first PhysicsBody met going up decides. If it has no usable body yet, blocked is set and the
// search stops, so the collider waits instead of joining a body farther up. Null with blocked
// false means there is no body component at all, which calls for a lone body.
BodyRecord* PhysicsSystem::Impl::nearest_body(const ShapeRecord& s, bool& blocked) const {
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

void PhysicsSystem::Impl::attach(ShapeRecord& s) {
  if (s.dead || s.body || !s.component || !s.component->is_live() || object_gone(s.object)) return;
  bool blocked = false;
  BodyRecord* b = nearest_body(s, blocked);
  if (blocked) {
    // During a flush this lands in the emptied pending list, so it is tried at the next flush and
    // not again in this one.
    queue(s);
    return;
  }
  if (!b) b = make_lone_body(*s.object);
  if (!b || !build(s, *b)) {
    // A lone body made just for this collider would otherwise stay in the world empty.
    if (b && !b->component && b->shapes.empty()) destroy_body(*b);
    // Remembers the transform the build failed with.
    s.stamp = s.object->transform_stamp();
    if (!s.spoiled) spoiled.push_back(&s);
    s.spoiled = true;
    return;
  }
  unspoil(s);
}

void PhysicsSystem::Impl::unspoil(ShapeRecord& s) {
  if (!s.spoiled) return;
  s.spoiled = false;
  erase_one(spoiled, &s);
}

void PhysicsSystem::Impl::detach(ShapeRecord& s) {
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
  // The last collider to leave takes its lone body along. It is already out of b->shapes, so
  // destroy_body does not queue it.
  if (!b->component && b->shapes.empty()) destroy_body(*b);
}

bool PhysicsSystem::Impl::give_up(ShapeRecord& s, const std::string& why) {
  // One message per spell of trouble: build clears the flag on success, so a later failure is
  // logged again.
  if (!s.problem_logged)
    log(s.object->path() + ": " + s.component->shape_name() + ": " + why + "; the collider is left out of the physics world");
  s.problem_logged = true;
  return false;
}

// Works out the shapes in the body's frame and checks them before touching the record or the
// world, so a refused collider leaves no fixtures behind.
bool PhysicsSystem::Impl::build(ShapeRecord& s, BodyRecord& b) {
  PhysicsShape& ps = *s.component;
  const ShapeOutline outline = ps.outline();
  const SceneObject& so = *s.object;
  const SceneObject& bo = *b.object;
  const b2Transform body_pose = pose_of(bo);
  // On the body's own object a point only needs the object's scale; on a child it goes through
  // the world and back into the body's frame.
  const bool own = &so == &bo;
  const Vec2 own_scale = so.lossy_scale();
  auto to_body = [&](Vec2 local) {
    if (own) return b2Vec2(local.x * own_scale.x, local.y * own_scale.y);
    // With the body at (10, 0) and an unscaled, unturned child at (12, 0), local (1, 0) is world
    // (13, 0) and becomes (3, 0).
    return b2MulT(body_pose, to_b2(so.transform_point(local)));
  };

  std::vector<std::unique_ptr<b2Shape>> made;
  std::vector<Vec2> placed;
  switch (outline.kind) {
    case ShapeOutline::Kind::circle: {
      if (outline.points.empty()) return give_up(s, "the circle has no centre");
      const Vec2 c = outline.points.front();
      const b2Vec2 centre = to_body(c);
      // Box2D circles cannot be stretched, so the longer of the two scaled axes wins: radius 1
      // under scale (2, 3) gives 3.
      const float r = std::max((from_b2(to_body(c + Vec2{outline.radius, 0.0f})) - from_b2(centre)).length(),
                               (from_b2(to_body(c + Vec2{0.0f, outline.radius})) - from_b2(centre)).length());
      // The finite test is needed because a NaN radius would pass both comparisons below.
      if (!shape_check::usable_point(from_b2(centre)) || !std::isfinite(r)) return give_up(s, "the circle lies outside the physics world's range");
      if (r < shape_check::kMinRadius) return give_up(s, "the object's scale makes the circle smaller than " + std::to_string(shape_check::kMinRadius));
      if (r > shape_check::kMaxCoordinate) return give_up(s, "the object's scale makes the circle too large");
      auto circle = std::make_unique<b2CircleShape>();
      circle->m_p = centre;
      // Taken straight from the scale, it avoids the rounding of subtracting points far from the
      // origin. A mirrored object has a negative scale, hence fabs.
      circle->m_radius = own ? outline.radius * std::max(std::fabs(own_scale.x), std::fabs(own_scale.y)) : r;
      made.push_back(std::move(circle));
      break;
    }
    case ShapeOutline::Kind::polygon: {
      for (Vec2 p : outline.points) placed.push_back(from_b2(to_body(p)));
      // Checked after placing, since scale can squash an outline that was valid in local units.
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
          // The last point repeats the first and CreateLoop closes the loop itself, so A B C A is
          // passed as three points.
          chain->CreateLoop(pts.data(), static_cast<int32>(pts.size() - 1));
        } else {
          // The neighbours Box2D wants beyond each end continue the end segments straight: from
          // (0, 0) and (1, 0), before is (-1, 0).
          const b2Vec2 before = pts[0] + (pts[0] - pts[1]);
          const b2Vec2 after = pts.back() + (pts.back() - pts[pts.size() - 2]);
          chain->CreateChain(pts.data(), static_cast<int32>(pts.size()), before, after);
        }
        made.push_back(std::move(chain));
      } else {
        // Each pair of neighbours becomes its own fixture: four points make three edges.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          auto edge = std::make_unique<b2EdgeShape>();
          edge->SetTwoSided(pts[i], pts[i + 1]);
          made.push_back(std::move(edge));
        }
      }
      break;
    }
  }

  // Sized in full before any address is taken: the fixtures point at these elements, and a growing
  // vector would move them.
  s.parts.assign(made.size(), FixturePart{});
  s.fixtures.clear();
  b2FixtureDef def;
  def.density = ps.density_.value;
  def.friction = ps.friction_.value;
  def.restitution = ps.restitution_.value;
  def.isSensor = ps.trigger_;
  // Layer 3 becomes bit value 8. Under Box2D's default filter, each side's mask must accept the
  // other's category.
  def.filter.categoryBits = static_cast<uint16>(1u << ps.layer_.value);
  def.filter.maskBits = ps.collides_with_.bits;
  for (size_t i = 0; i < made.size(); ++i) {
    s.parts[i] = {&s, static_cast<uint32_t>(i)};
    def.shape = made[i].get();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s.parts[i]);
    // CreateFixture copies the shape, so those in made can be freed on return.
    s.fixtures.push_back(b.body->CreateFixture(&def));
  }
  s.body = &b;
  s.stamp = so.transform_stamp();
  s.placed = relative_pose(bo, so);
  s.scale = so.lossy_scale();
  s.problem_logged = false;
  b.shapes.push_back(&s);
  // Only colliders on another object than the body's can shift relative to it.
  if (s.object != b.object) child_shapes.push_back(&s);
  return true;
}

void PhysicsSystem::Impl::flush_pending() {
  if (pending.empty()) return;
  // The list is taken and the flags cleared before attaching, because attach may queue colliders
  // again, and those must go to a fresh list rather than the one being walked.
  pending_scratch.swap(pending);
  pending.clear();
  for (ShapeRecord* s : pending_scratch) s->pending = false;
  for (ShapeRecord* s : pending_scratch) attach(*s);
  pending_scratch.clear();
}

}  // namespace qv
