#pragma once
// Shows the ad that covers the game: the "Ad Overlay" template (a dimmed screen, the house ad's
// picture, its title and a line that says how long it runs and how to close it), made when an
// ad comes up, refreshed every frame and removed when the ad goes. The ad itself (its clock,
// its reward, the player's tap or back key) belongs to AdsFrontSystem; this only draws it.

#include <string>

#include "platform/core/Controls.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Refs.h"

namespace qv::game {

class AdsFrontSystem;

class AdOverlayView final : public EngineSystem {
 public:
  // Late phase, after the ads system delivered the frame's events.
  void late_frame(Runtime& rt) override;

  // The line under the picture, for an ad with that state (also what tests read).
  // Its close hint is in the words of the device the player used last.
  static std::string status_line(bool rewarded, bool finished, bool close_available, double seconds_left,
                                 InputDevice device = InputDevice::pointer);

 private:
  ObjectRef overlay_;
  bool missing_template_logged_ = false;
};

}  // namespace qv::game
