// Telling the components what touched, in the order PhysicsSystem.h promises.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/physics/PartyState.h"
#include "platform/physics/PhysicsSystemImpl.h"

namespace qv {

namespace {

// Handlers that cause further ends are followed this many rounds within one dispatch; the rest
// wait for the next one.
constexpr int kMaxEndRounds = 16;

// A trace entry still needs a name after its object is gone.
std::string path_or_removed(const ObjectRef& ref) { return ref ? ref->path() : std::string("(removed)"); }

}  // namespace

void PhysicsSystem::Impl::call_one(Component& c, ContactPhase phase, const Contact& contact) {
  // Asked before every call, since an earlier handler may have disabled this component.
  if (!c.enabled()) return;
  switch (phase) {
    case ContactPhase::begin: c.on_contact_begin(contact); break;
    case ContactPhase::persist: c.on_contact_persist(contact); break;
    case ContactPhase::end: c.on_contact_end(contact); break;
  }
}

// A throwing handler is logged and goes no further, so the remaining events are still delivered.
template <class Fn>
void PhysicsSystem::Impl::guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log(std::string("A ") + what + " handler failed: " + e.what());
  } catch (...) {
    log(std::string("A ") + what + " handler failed");
  }
}

void PhysicsSystem::Impl::call_contact(SceneObject& o, ContactPhase phase, const Contact& contact) {
  if (!o.active_in_hierarchy()) return;
  const auto& comps = o.components();
  const size_t n = comps.size();
  // Walks by index because a handler may add components and move the array. Those added during the
  // walk lie beyond n and miss this event.
  for (size_t i = 0; i < n && i < comps.size(); ++i) call_one(*comps[i], phase, contact);
}

void PhysicsSystem::Impl::call_contact(SceneObject& o, ListenerCache& cache, ContactPhase phase, const Contact& contact, bool checked) {
  // checked is true when the caller has just tested the object, which saves a walk up its parents.
  if (!checked && !o.active_in_hierarchy()) return;
  const ListenerCache& list = listeners_of(o, cache, o.components().size());
  // A component added by a handler is not in this list; the changed count brings it in at the next
  // call.
  for (Component* c : list) call_one(*c, phase, contact);
}

void PhysicsSystem::Impl::call_trigger(SceneObject& o, bool begin, SceneObject& other) {
  if (!o.active_in_hierarchy()) return;
  const auto& comps = o.components();
  const size_t n = comps.size();
  // Same fixed count as in call_contact: components added by a handler wait for the next event.
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (!c.enabled()) continue;
    if (begin) c.on_trigger_begin(other);
    else c.on_trigger_end(other);
  }
}

Contact PhysicsSystem::Impl::contact_for_a(SceneObject& ac, SceneObject& bb, SceneObject& bc, uint64_t id, const ContactGeometry& g) {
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

// The same contact from the other side: a normal of (0, 1) becomes (0, -1) and the colliders swap,
// while id and points stay.
Contact PhysicsSystem::Impl::contact_for_b(const Contact& ca, SceneObject& ab) {
  Contact cb = ca;
  cb.other = &ab;
  std::swap(cb.own_collider, cb.other_collider);
  cb.normal = -ca.normal;
  cb.relative_velocity = -ca.relative_velocity;
  return cb;
}

// Side a hears first, and within a side the body's object before the collider's. When both are one
// object it is called once.
void PhysicsSystem::Impl::deliver(ContactPhase phase, SceneObject& ab, SceneObject& ac, SceneObject& bb, SceneObject& bc, uint64_t id,
             const ContactGeometry& g, bool a_side, bool b_side) {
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

void PhysicsSystem::Impl::note(const char* event, const ObjectRef& a, const ObjectRef& b, const uint64_t* id, const ContactGeometry* g) {
  if (!tracing) return;
  // With both objects gone there is nothing left to name, so no entry is made.
  if (!a && !b) return;
  // A full trace keeps its oldest entries and only counts the later ones.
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

// False for an empty reference, and for an object that is inactive or being removed, itself or
// through an ancestor.
bool PhysicsSystem::Impl::all_usable(std::initializer_list<const ObjectRef*> refs) {
  for (const ObjectRef* r : refs)
    if (!*r || !object_usable(r->get())) return false;
  return true;
}

void PhysicsSystem::Impl::deliver_trigger(const TriggerEvent& e, bool begin) {
  // Noted before the checks, so the trace also shows events that reach no handler.
  note(begin ? "trigger_begin" : "trigger_end", e.a_collider, e.b_collider, nullptr, nullptr);
  if (begin) {
    // A begin needs all four parties usable. Each side is then handed the other's collider object,
    // not its body.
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
  // Asked only after side a's handlers have run, so a side b they switched off is not told.
  if (all_usable({&e.b_body, &e.b_collider})) {
    call_trigger(*e.b_body, false, *e.a_collider);
    if (e.b_collider.get() != e.b_body.get()) call_trigger(*e.b_collider, false, *e.a_collider);
  }
}

void PhysicsSystem::Impl::deliver_contact_begin(const ContactEvent& e) {
  note("contact_begin", e.a_body, e.b_body, &e.id, &e.geometry);
  if (!all_usable({&e.a_body, &e.a_collider, &e.b_body, &e.b_collider})) return;
  deliver(ContactPhase::begin, *e.a_body, *e.a_collider, *e.b_body, *e.b_collider, e.id, e.geometry);
}

void PhysicsSystem::Impl::deliver_contact_end(const ContactEvent& e) {
  note("contact_end", e.a_body, e.b_body, &e.id, &e.geometry);
  // All four must exist even if one side listens, because a contact points at both bodies and
  // colliders.
  if (!(e.a_body && e.a_collider && e.b_body && e.b_collider)) return;
  // Both sides are judged before any handler runs; call_contact still skips an object deactivated
  // in between.
  const bool a_side = all_usable({&e.a_body, &e.a_collider});
  const bool b_side = all_usable({&e.b_body, &e.b_collider});
  if (a_side || b_side) deliver(ContactPhase::end, *e.a_body, *e.a_collider, *e.b_body, *e.b_collider, e.id, e.geometry, a_side, b_side);
}

void PhysicsSystem::Impl::deliver_persists() {
  auto& active = contacts.active();
  // One guard for the whole pass, resumed after a failing contact: a guard per contact would
  // cost more than the delivery itself.
  size_t next = 0;
  while (next < active.size()) {
    // next moves on before the call, so a contact that throws is not retried: if index 2 fails,
    // next is already 3 and the outer loop resumes there.
    guarded("contact persist", [&] {
      while (next < active.size()) deliver_persist(active[next++]);
    });
  }
}

void PhysicsSystem::Impl::deliver_persist(ActiveContact& c) {
  if (c.fresh) {
    c.fresh = false;  // began in this step: its first persist comes with the next
    return;
  }
  // Must come before measure: once a contact has ended, Box2D may have freed it.
  if (c.ended) return;
  BodyRecord& ra = *c.body_a;
  BodyRecord& rb = *c.body_b;
  SceneObject& ab = *ra.object;
  SceneObject& bb = *rb.object;
  SceneObject& ac = *c.collider_a;
  SceneObject& bc = *c.collider_b;
  // Tests both bodies here so that the calls below can pass checked as true.
  if (!object_usable(&ab) || !object_usable(&bb)) return;
  if ((&ac != &ab && !object_usable(&ac)) || (&bc != &bb && !object_usable(&bc))) return;
  // Nothing of a pair at rest changes while both its bodies sleep: the engine leaves it alone.
  if (!c.settled || ra.body->IsAwake() || rb.body->IsAwake()) {
    ContactTracker::measure(c.contact, c.flip, c.geometry);
    c.settled = true;
  }
  const Contact ca = contact_for_a(ac, bb, bc, c.id, c.geometry);
  call_contact(ab, ra.listeners, ContactPhase::persist, ca, true);
  // Not passed as checked: the handlers just called may have deactivated the collider's object.
  if (&ac != &ab) call_contact(ac, c.shape_a->listeners, ContactPhase::persist, ca);
  // A handler that hid or disabled either party has ended the contact.
  if (c.ended) return;
  const Contact cb = contact_for_b(ca, ab);
  call_contact(bb, rb.listeners, ContactPhase::persist, cb, true);
  if (&bc != &bb) call_contact(bc, c.shape_b->listeners, ContactPhase::persist, cb);
}

// Delivers ends in rounds because an end handler may cause more. If one destroys a body touching
// two others, those two ends arrive in the next round.
void PhysicsSystem::Impl::deliver_ends() {
  for (int round = 0; round < kMaxEndRounds; ++round) {
    if (contacts.ends().empty() && triggers.ends().empty()) return;
    // Swapping leaves an empty list for ends caused by the handlers, so the batch being walked
    // never grows.
    contact_batch.swap(contacts.ends());
    // Sorting by key makes the order independent of the order in which the engine reported the
    // ends.
    std::sort(contact_batch.begin(), contact_batch.end(), key_less<ContactEvent>);
    for (const ContactEvent& e : contact_batch) guarded("contact end", [&] { deliver_contact_end(e); });
    contact_batch.clear();
    trigger_batch.swap(triggers.ends());
    std::sort(trigger_batch.begin(), trigger_batch.end(), key_less<TriggerEvent>);
    for (const TriggerEvent& e : trigger_batch) guarded("trigger end", [&] { deliver_trigger(e, false); });
    trigger_batch.clear();
  }
}

// Trigger begins go first, then contact begins, persists and ends. Ends come last so that those
// caused by the earlier handlers still go out in this dispatch. The persist pass must follow the
// begins, since it clears the fresh marks.
void PhysicsSystem::Impl::dispatch() {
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

}  // namespace qv
