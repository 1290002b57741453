#pragma once
// Listens to the physics engine and keeps the list of touching solid colliders. The engine's
// callbacks only record here: nothing of the game runs inside a step. Contacts with a trigger
// go to the trigger tracker.
//
// Within a step, BeginContact adds a fresh contact and a begin event, EndContact marks its
// contact ended and adds an end event. Outside a step (a body disabled or destroyed by a
// handler) EndContact does the same, and the end waits in ends() for the next dispatch.
// Internal to the physics module.

#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/PhysicsEvents.h"

namespace qv {

class TriggerTracker;

class ContactTracker final : public b2ContactListener {
 public:
  explicit ContactTracker(TriggerTracker& triggers) : triggers_(triggers) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // After a step: the contacts that began in it join the active list, marked fresh.
  void merge_fresh();
  // After dispatch: ended contacts leave the list. (The persist pass clears the fresh marks.)
  void settle();

  std::vector<ActiveContact>& active() { return active_; }
  std::vector<ContactEvent>& begins() { return begins_; }
  std::vector<ContactEvent>& ends() { return ends_; }
  uint64_t contacts_begun() const { return next_id_; }

  // Points, normal and relative velocity of a touching contact, seen from side a.
  static void measure(b2Contact* contact, bool flip, ContactGeometry& out);

 private:
  ContactEvent event_of(const ActiveContact& c) const;
  void end(ActiveContact& c);

  TriggerTracker& triggers_;
  std::vector<ActiveContact> active_;  // sorted by (lo, hi, id)
  std::vector<ActiveContact> fresh_;   // begun since the last merge, in the order they began
  std::vector<ContactEvent> begins_, ends_;
  uint64_t next_id_ = 0;
  size_t ended_in_active_ = 0;
};

}  // namespace qv
