#pragma once
// A carrier that adopts whatever lands on it: the other party of a contact with contact points
// becomes its child (so it rides along), and goes to MapParent (the scene root when unset) when
// the contact ends.

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class Platform : public Component {
 public:
  ObjectRef MapParent;

  static void describe(TypeBuilder<Platform>& t);

  // Both run after the physics step and only reparent the other party, keeping its world place.
  void on_contact_begin(const Contact& contact) override;
  void on_contact_end(const Contact& contact) override;
};

}  // namespace qv::game
