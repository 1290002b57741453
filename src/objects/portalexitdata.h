#pragma once
// A portal's data: the exit point where an arrow that enters it comes out. The arrow itself
// carries out the passage (it asks the hero for a fresh arrow at `exitportal`).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class portalexitdata : public Component {
 public:
  ObjectRef exitportal;
  Event TutorialTargetEvent;

  static void describe(TypeBuilder<portalexitdata>& t) {
    t.field("exitportal", &portalexitdata::exitportal).field("TutorialTargetEvent", &portalexitdata::TutorialTargetEvent);
  }

  // After a physics step, when an arrow ("ARROWS") touches the portal: raises the tutorial event.
  // Nothing else happens here.
  void on_contact_begin(const Contact& contact) override {
    if (contact.other && contact.other->compare_tag("ARROWS")) TutorialTargetEvent.invoke();
  }
};

}  // namespace qv::game
