#pragma once
// On a tutorial panel: when the panel is shown, the panels it takes over from are hidden. The
// tutorial manager shows a step's panel without hiding the previous one, and a practice aim (an
// "Aim" step without targets) is passed by the aim input alone, so no content listener is there
// to close its panel; the next step's panel closes it through this.
//
// Runs in on_enable, which comes in whatever hook showed the panel; it only hides objects.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv::game {

class TutorialPanelHandover : public Component {
 public:
  std::vector<ObjectRef> hides;

  static void describe(TypeBuilder<TutorialPanelHandover>& t) { t.field("hides", &TutorialPanelHandover::hides); }

  void on_enable() override {
    for (const ObjectRef& panel : hides)
      if (SceneObject* o = panel.get(); o && o != &object()) o->set_active(false);
  }
};

}  // namespace qv::game
