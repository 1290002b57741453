/*
 * Places its element over a target once, by one of two routes. With no UiLayer among its ancestors
 * the element takes the target's world position; otherwise that position is projected to the
 * screen and place_on_screen turns the pixel distance into a change of local position. When a
 * target, camera or layout is lacking, it logs the reason and the element stays put.
 */
#include "tutorial/Tutorialtargetposition.h"

#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/UiFrame.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiLayout.h"

namespace qv::game {

namespace {
// The walk starts at the parent, so a UiLayer on the object itself does not count.
bool under_ui_layer(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->get_component<UiLayer>()) return true;
  return false;
}
}  // namespace

void Tutorialtargetposition::describe(TypeBuilder<Tutorialtargetposition>& t) { t.field("target", &Tutorialtargetposition::target_); }

void Tutorialtargetposition::on_scene_start() {
  SceneObject* target = target_.get();
  if (!target) {
    log("Tutorialtargetposition on \"" + object().path() + "\": no target to point at; the element stays where it is");
    return;
  }
  if (!under_ui_layer(object())) {
    object().set_position(target->position());
    return;
  }
  const Camera* cam = Camera::main_camera(runtime());
  if (!cam) {
    log("Tutorialtargetposition on \"" + object().path() + "\": no main camera to place the element with; it stays where it is");
    return;
  }
  if (!place_on_screen(cam->world_to_screen(target->position(), runtime().screen_size())))
    log("Tutorialtargetposition on \"" + object().path() + "\": the element is not on a shown canvas; it stays where it is");
}

bool Tutorialtargetposition::place_on_screen(Vec2 screen) {
  const UiItem* found = UiLayout::current_item(runtime(), object());
  if (!found) return false;
  const UiItem& item = *found;
  const UiFrame* frame = object().get_component<UiFrame>();
  const Vec2 pivot = frame ? frame->pivot : Vec2{0.5f, 0.5f};
  // The pivot is a fraction of the laid-out rect: from x0 = 100 with width 200, a pivot of 0.5
  // stands at 200.
  const Vec2 at{item.rect.x0 + pivot.x * item.rect.width(), item.rect.y0 + pivot.y * item.rect.height()};
  // The element's own scale grows it about its pivot, so the pivot moves by the parent's
  // pixels per canvas unit: the item's scale without the element's own.
  const Vec2 own = object().local_scale();
  // The absolute value keeps a mirrored element (scale -1) from flipping the sign; a zero or
  // non-finite scale cannot be divided out, so 1 stands in.
  const float kx = std::fabs(own.x) > 0.0f && std::isfinite(own.x) ? std::fabs(own.x) : 1.0f;
  const float ky = std::fabs(own.y) > 0.0f && std::isfinite(own.y) ? std::fabs(own.y) : 1.0f;
  const float sx = item.scale.x / kx, sy = item.scale.y / ky;
  // Written as a negated test so that NaN is refused along with zero and negative scales, before
  // the divisions below.
  if (!(sx > 0.0f) || !(sy > 0.0f)) return false;
  const Vec2 local = object().local_position();
  // With an item scale of 3 and an own scale of 1.5, sx is 2; moving the pivot from 200 to 260
  // then adds 30 to the local x.
  object().set_local_position({local.x + (screen.x - at.x) / sx, local.y + (screen.y - at.y) / sy});
  return true;
}

}  // namespace qv::game
