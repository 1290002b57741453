#pragma once
// The aim state: the hero's body state, the shot rate limit, the aim line, and the four events
// the aim view answers. Its operations are called by the aim input during its frame step; the
// events are raised synchronously, so their handlers (the view's, and any content bindings)
// run before the operation returns.
//
// Per frame (any order against the input and the view): the state falls back to `idle` unless
// an arrow is in flight, and the aim line is drawn while a long-press aim shows, else collapsed.
// Drawing it tells the hero controller (aim_line_drawn), so a release shoots along the line.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/LineVisual.h"
#include "shooting/QVNBeginnerBodyState.h"

namespace qv::game {

class QVNBeginnerModel : public Component {
 public:
  // Two moments one interval apart are sums of frame durations and may differ from the interval
  // by rounding; this much slack keeps "exactly one interval apart" refused, as the strict test
  // means it.
  static constexpr double kIntervalSlack = 1e-6;

  QVNBeginnerBodyState state = QVNBeginnerBodyState::focus;
  Event StartAimEvent;
  Event StopAimEvent;
  Event ShootEvent;
  Event EmptyEvent;
  // Game seconds of the last accepted shot request. Kept in double: game time is, and a float
  // would round a long session's time stamps to coarser steps than the interval's slack.
  double lastShootTime = 0.0;
  float shootInterval = 0.12f;
  Ref<LineVisual> linerendere;
  ObjectRef intialpoint;
  ObjectRef finalpoint;
  bool readytoaim = false;

  static void describe(TypeBuilder<QVNBeginnerModel>& t);

  void StartAim();
  void StopAim();
  void TryShoot();
  void Empty();

  void on_scene_start() override;
  void on_frame() override;

 private:
  // The hero controller's arrow-in-flight flag; clear when there is no controller.
  static bool fire_in_progress();
  // More than one interval since the last accepted request.
  bool interval_passed(double now) const;
  void startlinerender();
  void stoplinerender();
  // Puts the line's two ends on world points, in the line's own frame when it is not in world space.
  void set_line(Vec2 from, Vec2 to);
};

}  // namespace qv::game
