#pragma once
// One of our own advertisements, as described in content/ads/house_ads.json. The local ad
// network serves these in turn.

#include <string>

namespace qv {

struct HouseAd {
  std::string id;     // the entry's "id", or "house_ad_<n>" when the entry gives none
  std::string title;
  std::string art;    // path of the full-screen picture, relative to the content folder
  double duration = 0.0;    // seconds the ad runs before it counts as watched to the end
  double skip_after = 0.0;  // seconds before an interstitial may be closed
  bool interstitial = true;
  bool rewarded = true;
};

}  // namespace qv
