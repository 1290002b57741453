#include "platform/render/UiDrift.h"

#include <cmath>

#include "platform/render/UiLayout.h"

namespace qv {

void UiDrift::advance(double dt, const UiItem& self, const UiItem& parent) {
  // Screen pixels per unit of this element's position: its parent's inner scale.
  const float k = parent.scale.x;
  if (!std::isfinite(speed) || speed == 0.0f || !(k > 0.0f) || !std::isfinite(dt) || dt <= 0.0) return;
  const float width = self.rect.width() / k, span = parent.rect.width() / k;
  const float left = (self.rect.x0 - parent.rect.x0) / k;  // the element's left edge from its parent's
  float step = static_cast<float>(speed * dt);
  // Wholly past one edge: round to just outside the other.
  if (speed > 0.0f && left + step > span) step -= span + width;
  else if (speed < 0.0f && left + width + step < 0.0f) step += span + width;
  Vec2 p = object().local_position();
  p.x += step;
  object().set_local_position(p);
}

}  // namespace qv
