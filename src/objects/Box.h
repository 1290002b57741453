#pragma once
// A loose box: arrows knock it about, it crushes the enemies it overlaps, presses buttons and
// sets off barrels it strikes, and rides lifts and moving platforms (tags "Lift", "MovingPlat")
// as their child. A box resting on a box that rides a carrier becomes that box's child.
//
// Stone sound: silent until an arrow first strikes the box, never for box against box, and once
// per touch (contact id) at most.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class Box : public Component {
 public:
  bool FirstCollison = false;

  static void describe(TypeBuilder<Box>& t);

  // The carriers' colliders the box touches now, one entry per touch begun.
  const std::vector<ObjectRef>& _collidedObjects() const { return collidedObjects_; }

  void setGparent(const Contact& contact);
  void setboxasparent(const Contact& contact);
  int GetNoColObj_P(const Contact& contact) const;

  // All handlers run after the physics step. They may reparent this box and the other box,
  // press buttons and ask for the level's verdict; they never remove anything.
  // Trigger: an enemy is marked hit by a box (it dies in its own next frame); an arrow hands
  // the bow back.
  void on_trigger_begin(SceneObject& other) override;
  void on_contact_begin(const Contact& contact) override;
  // A box detached while it still touches its carrier goes back onto it here.
  void on_contact_persist(const Contact& contact) override;
  void on_contact_end(const Contact& contact) override;

 private:
  std::vector<ObjectRef> collidedObjects_;
  uint64_t olderCollison_ = 0;  // id of the touch that last sounded; 0: none yet
};

}  // namespace qv::game
