#pragma once
// Shows or hides a panel from a button: the close buttons of the shop's confirmation and
// not-enough panels, and anything else content wants to open or close without other effects.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class PanelToggle : public Component {
 public:
  ObjectRef panel;  // unset: this component's own object

  static void describe(TypeBuilder<PanelToggle>& t);

  // Button handlers.
  void Show();
  void Hide();
};

}  // namespace qv::game
