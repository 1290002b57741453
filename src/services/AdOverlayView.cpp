/*
 * Makes the on-screen view follow the ads service in the late phase: with no ad the view is
 * removed, with an ad and no live view one is made, and then its picture, title and status line
 * are written again. Only the reference to the view and a log flag are kept between frames, so the
 * ad's state is read afresh from the service each time. It has to run after AdsFrontSystem has
 * pumped, or it would draw the state before this frame's events.
 */
#include "services/AdOverlayView.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"
#include "services/AdsFrontSystem.h"

namespace qv::game {

std::string AdOverlayView::status_line(bool rewarded, bool finished, bool close_available, double seconds_left, InputDevice device) {
  static const DeviceWords close{"Tap to close", "Press Enter to close", "Press A to close"};
  static const DeviceWords back{"Back", "Esc", "B"};
  // Rounded up, so 4.2 s left reads 5 and 0 appears only once no time is left; a negative
  // remainder is clamped to 0 first.
  const std::string secs = std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds_left))));
  if (rewarded) {
    if (finished) return "Reward earned! " + close.pick(device);
    return "Reward in " + secs + " s  (" + back.pick(device) + " closes it without the reward)";
  }
  if (close_available) return close.pick(device);
  return "Ad - " + secs + " s";
}

void AdOverlayView::late_frame(Runtime& rt) {
  auto* ads = rt.system<AdsFrontSystem>();
  // A runtime without the ads system is treated like one with no ad up, so a leftover view is
  // removed as well.
  const auto shown = ads ? ads->service().overlay() : std::nullopt;
  SceneObject* view = overlay_.get();
  if (!shown) {
    if (view) rt.remove(*view);
    overlay_ = ObjectRef{};
    return;
  }
  if (!view || view->removal_pending()) {
    // A scene change takes the view with it; the ad stays up, so make it again.
    view = rt.instantiate(TemplateRef{"Ad Overlay"});
    if (!view) {
      if (!missing_template_logged_) rt.log().write("Ads: the \"Ad Overlay\" template is missing; the ad runs unseen");
      missing_template_logged_ = true;
      return;
    }
    overlay_ = ObjectRef(view);
  }
  if (SceneObject* art = view->find_descendant("Art"))
    if (auto* pic = art->get_component<UiPicture>()) pic->sprite = SpriteRef{shown->house.art};
  if (SceneObject* title = view->find_descendant("Title"))
    if (auto* label = title->get_component<TextLabel>()) label->text = shown->house.title;
  if (SceneObject* status = view->find_descendant("Status"))
    if (auto* label = status->get_component<TextLabel>())
      label->text = status_line(shown->format == AdFormat::rewarded, shown->finished, shown->close_available, shown->seconds_left,
                                rt.input().last_device());
}

}  // namespace qv::game
