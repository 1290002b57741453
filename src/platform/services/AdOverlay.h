#pragma once
// What the presentation layer needs to draw the ad that covers the game: the house ad, its
// countdown, and whether the close button may be offered yet.

#include "platform/services/AdEvent.h"
#include "platform/services/HouseAd.h"

namespace qv {

struct AdOverlay {
  AdId ad = 0;
  AdFormat format = AdFormat::interstitial;
  HouseAd house;
  double seconds_left = 0.0;     // of the ad's run; 0 once watched to the end
  bool close_available = false;  // interstitials after skip_after; rewarded ads at any time
  bool finished = false;         // watched to the end (a rewarded ad has earned its reward)
  // A rewarded ad not yet finished: closing now forfeits the reward, so the overlay can say so.
  bool closing_forfeits_reward = false;
};

}  // namespace qv
