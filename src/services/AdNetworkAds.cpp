/*
 * Loads ads through the platform's ad service and turns an earned reward into a grant in the
 * current scene. A rewarded ad is loaded as soon as the component is created, and showing it at
 * once loads the next, while interstitials load only on request. Service events come back through
 * handlers bound to this object, so every ad made is recorded and destroyed with it. The reward
 * handler looks for a level controller first and a reward giver second.
 */
#include "services/AdNetworkAds.h"

#include <charconv>
#include <chrono>

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AdLoadRequestBuilder.h"
#include "platform/services/AdService.h"
#include "services/AdsFrontSystem.h"
#include "services/NEWReward.h"

namespace qv::game {

namespace {

// The reward's amount as the shortest decimal that reads back the same: 10 -> "10", 2.5 -> "2.5".
std::string decimal(double v) {
  char buf[64];
  // to_chars writes no terminating zero, so the string is built from the range up to end; 64 bytes
  // are ample for the shortest form of a double.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

}  // namespace

void AdNetworkAds::describe(TypeBuilder<AdNetworkAds>& t) {
  t.method("RequestInterstitial", &AdNetworkAds::RequestInterstitial)
      .method("ShowInterstitial", &AdNetworkAds::ShowInterstitial)
      .method("CreateAndLoadRewardedAd", &AdNetworkAds::CreateAndLoadRewardedAd)
      .method("ShowRewardedAd", &AdNetworkAds::ShowRewardedAd);
}

AdNetworkAds* AdNetworkAds::Instance(const Runtime& rt) {
  // A component about to be removed does not count, so a caller in that moment gets a fresh
  // search, which can still return null.
  if (AdNetworkAds* cached = _Instance.get(); cached && !cached->object().removal_pending()) return cached;
  _Instance = rt.find_first<AdNetworkAds>();
  return _Instance.get();
}

// Every use of the service goes through here, so the first caller initialises it and later ones
// find it ready. Null means that the runtime has no ads front, and callers must then do nothing.
AdService* AdNetworkAds::ads() {
  auto* front = runtime().system<AdsFrontSystem>();
  if (!front) {
    // Logged once per component, since each load, show and attach would otherwise repeat it.
    if (!missing_logged_) log("AdNetworkAds: this runtime has no ads service; no ad can load or show");
    missing_logged_ = true;
    return nullptr;
  }
  AdService& service = front->service();
  if (!service.initialised()) {
    // Set before initialise, so the pausing rule is in place before any ad can cover the game.
    service.set_pause_while_covered(true);
    service.initialise(front->settings().application_id);
  }
  return &service;
}

void AdNetworkAds::on_create() { InitializeAd(); }

void AdNetworkAds::on_remove() {
  // Asks for the front directly and not through ads(), so tearing down never initialises the
  // service.
  if (auto* front = runtime().system<AdsFrontSystem>())
    for (AdId id : made_) front->service().destroy(id);
  made_.clear();
  if (_Instance.get() == this) _Instance = Ref<AdNetworkAds>{};
}

void AdNetworkAds::InitializeAd() {
  if (!ads()) return;
  CreateAndLoadRewardedAd();
}

// Both ad formats load with this same request, built anew for each load; its values are constants,
// none of them read from the player.
AdLoadRequest AdNetworkAds::CreateAdRequest() {
  using namespace std::chrono;
  return AdLoadRequestBuilder()
      .test_device("SIMULATOR")
      .test_device("0123456789ABCDEF0123456789ABCDEF")
      .keyword("game")
      .gender(AdGender::male)
      .birthday(year_month_day{year{1985}, month{1}, day{1}})
      .child_directed(false)
      .extra("color_bg", "9B30FF")
      .build();
}

// Binds one event of one ad to a member function, which lets the callers below list their events
// as pairs of kind and handler.
void AdNetworkAds::attach(AdId ad, AdEventKind kind, Handler handler) {
  AdService* service = ads();
  if (!service) return;
  // The ad is destroyed with this component, so the handler never runs after it.
  AdHandler fn = [this, handler](const AdEvent& e) { (this->*handler)(e); };
  service->on(ad, kind, std::move(fn));
}

void AdNetworkAds::RequestInterstitial() {
  AdService* service = ads();
  if (!service) return;
  // Zero means none was made yet. An earlier interstitial is given up first, shown or not, so one
  // at most is current.
  if (interstitial != 0) service->destroy(interstitial);
  // The front can be used unchecked here, because ads() has just returned a service obtained from
  // it.
  interstitial = service->create(AdFormat::interstitial, runtime().system<AdsFrontSystem>()->settings().interstitial_unit);
  made_.push_back(interstitial);
  attach(interstitial, AdEventKind::loaded, &AdNetworkAds::HandleInterstitialLoaded);
  attach(interstitial, AdEventKind::load_failed, &AdNetworkAds::HandleInterstitialFailedToLoad);
  attach(interstitial, AdEventKind::opened, &AdNetworkAds::HandleInterstitialOpened);
  attach(interstitial, AdEventKind::closed, &AdNetworkAds::HandleInterstitialClosed);
  attach(interstitial, AdEventKind::left_app, &AdNetworkAds::HandleInterstitialLeftApplication);
  // Loading comes last, after the handlers are attached, so that even an immediate result is
  // heard.
  service->load(interstitial, CreateAdRequest());
}

void AdNetworkAds::CreateAndLoadRewardedAd() {
  AdService* service = ads();
  if (!service) return;
  // Unlike the interstitial, the previous rewarded ad is not destroyed here: ShowRewardedAd calls
  // this just after showing it, and its reward and closed events are still to come. It stays in
  // made_ until this component is removed.
  rewardedAd = service->create(AdFormat::rewarded, runtime().system<AdsFrontSystem>()->settings().rewarded_unit);
  made_.push_back(rewardedAd);
  attach(rewardedAd, AdEventKind::loaded, &AdNetworkAds::HandleRewardedAdLoaded);
  attach(rewardedAd, AdEventKind::load_failed, &AdNetworkAds::HandleRewardedAdFailedToLoad);
  attach(rewardedAd, AdEventKind::opened, &AdNetworkAds::HandleRewardedAdOpening);
  attach(rewardedAd, AdEventKind::show_failed, &AdNetworkAds::HandleRewardedAdFailedToShow);
  attach(rewardedAd, AdEventKind::reward_earned, &AdNetworkAds::HandleRewardedAdRewarded);
  attach(rewardedAd, AdEventKind::closed, &AdNetworkAds::HandleRewardedAdClosed);
  service->load(rewardedAd, CreateAdRequest());
}

void AdNetworkAds::ShowInterstitial() {
  AdService* service = ads();
  // Showing does not load a replacement; another interstitial needs a new RequestInterstitial
  // call.
  if (service && interstitial != 0 && service->is_loaded(interstitial)) {
    service->show(interstitial);
  } else {
    log("Interstitial is not ready yet");
  }
}

void AdNetworkAds::ShowRewardedAd() {
  AdService* service = ads();
  // When nothing is loaded yet the press only leaves a log line: no ad is queued to appear later.
  if (service && rewardedAd != 0 && service->is_loaded(rewardedAd)) {
    service->show(rewardedAd);
    // Moves rewardedAd on to a new ad while the shown one plays; the shown one's handlers are
    // bound to its own id, so its reward still arrives.
    CreateAndLoadRewardedAd();
  } else {
    log("Rewarded ad is not ready yet");
  }
}

// The handlers from here to the reward handler only log; none of them changes the game or starts
// another load.
void AdNetworkAds::HandleInterstitialLoaded(const AdEvent&) { log("HandleInterstitialLoaded event received"); }
void AdNetworkAds::HandleInterstitialFailedToLoad(const AdEvent& e) {
  log("HandleInterstitialFailedToLoad event received with message: " + e.message);
}
void AdNetworkAds::HandleInterstitialOpened(const AdEvent&) { log("HandleInterstitialOpened event received"); }
void AdNetworkAds::HandleInterstitialClosed(const AdEvent&) { log("HandleInterstitialClosed event received"); }
void AdNetworkAds::HandleInterstitialLeftApplication(const AdEvent&) { log("HandleInterstitialLeftApplication event received"); }
void AdNetworkAds::HandleRewardedAdLoaded(const AdEvent&) { log("HandleRewardedAdLoaded event received"); }
void AdNetworkAds::HandleRewardedAdFailedToLoad(const AdEvent& e) {
  log("HandleRewardedAdFailedToLoad event received with message: " + e.message);
}
void AdNetworkAds::HandleRewardedAdOpening(const AdEvent&) { log("HandleRewardedAdOpening event received"); }
// By now rewardedAd already names the next ad, so a failed show does not hold up the following
// offer.
void AdNetworkAds::HandleRewardedAdFailedToShow(const AdEvent& e) {
  log("HandleRewardedAdFailedToShow event received with message: " + e.message);
}
void AdNetworkAds::HandleRewardedAdClosed(const AdEvent&) { log("HandleRewardedAdClosed event received"); }

// Grants at most once per event, since each grant returns at once. An object with the right name
// but without the component does not stop the search: the next candidate is tried.
void AdNetworkAds::HandleRewardedAdRewarded(const AdEvent& e) {
  log("HandleRewardedAdRewarded event received for " + decimal(e.reward.amount) + " " + e.reward.type);
  // What is granted is decided here, never by the amount or type the service reports.
  if (SceneObject* controller = runtime().find("GameManager")) {
    if (GameManager* gm = controller->get_component<GameManager>()) {
      // The controller chooses the grant by its RewardType, which the offering button set before
      // the ad was shown.
      gm->RefillLives();
      return;
    }
  }
  // Reached when there is no level controller, as in a scene that offers its reward through a
  // "Reward" object.
  if (SceneObject* reward = runtime().find("Reward")) {
    if (NEWReward* giver = reward->get_component<NEWReward>()) {
      giver->GiveReward();
      return;
    }
  }
  log("AdNetworkAds: a reward was earned in scene \"" + runtime().active_scene_name() +
      "\", which has neither a \"GameManager\" nor a \"Reward\" object; nothing is granted");
}

}  // namespace qv::game
