#pragma once
// The game's front to the ads service: builds the request every load carries, keeps one
// interstitial and one rewarded ad loaded, shows them on demand, logs every ad event, and
// hands an earned reward to the level controller (object "GameManager") or, outside levels,
// to the NEWReward on the object "Reward".
//
// The ad events arrive in the late phase of a frame (AdsFrontSystem pumps the service); the
// handlers may look objects up and start tasks there. When this component is removed with its
// scene, every ad it made is destroyed, so no handler outlives it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/AdEvent.h"
#include "platform/services/AdLoadRequest.h"

namespace qv {
class AdService;
}

namespace qv::game {

class ClassWideKeeper;

class AdsFrontSystem;

class AdNetworkAds : public Component {
 public:
  static void describe(TypeBuilder<AdNetworkAds>& t);

  // The cached instance; when there is none (or its object is gone) the first AdNetworkAds of
  // the loaded scenes, cached from then on. Null when no scene has one.
  static AdNetworkAds* Instance(const Runtime& rt);

  void RequestInterstitial();
  void ShowInterstitial();
  void CreateAndLoadRewardedAd();
  void ShowRewardedAd();

  void HandleInterstitialLoaded(const AdEvent& e);
  void HandleInterstitialFailedToLoad(const AdEvent& e);
  void HandleInterstitialOpened(const AdEvent& e);
  void HandleInterstitialClosed(const AdEvent& e);
  void HandleInterstitialLeftApplication(const AdEvent& e);
  void HandleRewardedAdLoaded(const AdEvent& e);
  void HandleRewardedAdFailedToLoad(const AdEvent& e);
  void HandleRewardedAdOpening(const AdEvent& e);
  void HandleRewardedAdFailedToShow(const AdEvent& e);
  void HandleRewardedAdRewarded(const AdEvent& e);
  void HandleRewardedAdClosed(const AdEvent& e);

  // When the scene builds: readies the service and loads the first rewarded ad.
  void on_create() override;
  void on_remove() override;

  AdId interstitial_id() const { return interstitial; }
  AdId rewarded_id() const { return rewardedAd; }
  // The targeting every load sends.
  static AdLoadRequest CreateAdRequest();

 private:
  void InitializeAd();
  // The service, initialised with the build's application id; null (logged once) when the
  // runtime has no ads front.
  AdService* ads();
  using Handler = void (AdNetworkAds::*)(const AdEvent&);
  void attach(AdId ad, AdEventKind kind, Handler handler);

  AdId interstitial = 0;
  AdId rewardedAd = 0;
  static inline Ref<AdNetworkAds> _Instance;
  friend class ClassWideKeeper;  // a replay in the same process puts the game's own back
  std::vector<AdId> made_;
  bool missing_logged_ = false;
};

}  // namespace qv::game
