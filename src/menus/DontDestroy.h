#pragma once
// The one object kept across every scene change: it answers the back key (Escape) with the exit
// confirmation. The first one created is kept; a copy met later (coming back to the scene that
// holds it) removes itself.

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace qv {
class UiLayer;
}

namespace qv::game {

class ClassWideKeeper;

class DontDestroy : public Component {
 public:
  static constexpr float kLevelScale = 0.4f;

  static void describe(TypeBuilder<DontDestroy>&) {}

  // The kept instance, or null before the first one was created.
  static DontDestroy* Instance() { return instance.get(); }

  // When created: becomes the kept instance, or removes its object when there is one already.
  void on_create() override;
  // Every frame: takes the active scene's name; on the back key, unless an object tagged
  // "Alert" is shown, copies "ConfirmScreen" under the front-most canvas (scaled 0.4 in
  // levels). The front-most, not merely the first: a canvas drawn over the confirmation (a
  // level's pause button) would take presses meant for it.
  void on_frame() override;

 private:
  UiLayer* front_canvas() const;
  static inline Ref<DontDestroy> instance;
  friend class ClassWideKeeper;  // a replay in the same process puts the game's own back
};

}  // namespace qv::game
