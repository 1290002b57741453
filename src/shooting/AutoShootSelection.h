#pragma once
// What the hero's auto-shoot aim reads from the auto-shoot selector on the scene object
// "AutoShoot": its list of enemies (`array`) and the index of the selected one
// (`NumberOFObject`). The selector's component derives from this, so the hero aims without
// depending on the selector's class.

#include <vector>

#include "platform/core/Component.h"

namespace qv::game {

class AutoShootSelection : public Component {
 public:
  // The selector's `array`: the enemies it tracks, in the engine's search order.
  virtual const std::vector<ObjectRef>& enemy_list() const = 0;
  // The selector's `NumberOFObject`.
  virtual int selected_index() const = 0;
};

}  // namespace qv::game
