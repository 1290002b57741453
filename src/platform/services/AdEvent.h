#pragma once
// What the ads layer tells the game about one of its ads. Events are queued when they happen
// and handed to the ad's handlers only from AdService::pump(), on the frame-loop thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum class AdFormat { interstitial, rewarded };

enum class AdEventKind {
  loaded,        // the ad is ready to show
  load_failed,   // message says why; nothing is retried
  opened,        // the ad now covers the game
  closed,        // the ad left the screen
  left_app,      // the player followed the ad's link out of the game
  show_failed,   // message says why; the ad did not appear
  reward_earned  // a rewarded ad was watched to the end; reward is set
};

struct AdReward {
  double amount = 0.0;
  std::string type;
};

// Ads are named by a number that is never reused, so a handle kept past destroy() is caught.
using AdId = uint64_t;

struct AdEvent {
  AdEventKind kind = AdEventKind::loaded;
  AdId ad = 0;
  AdFormat format = AdFormat::interstitial;
  std::string message;  // load_failed and show_failed only
  AdReward reward;      // reward_earned only
};

inline std::string_view to_string(AdFormat f) { return f == AdFormat::rewarded ? "rewarded" : "interstitial"; }

inline std::string_view to_string(AdEventKind k) {
  switch (k) {
    case AdEventKind::loaded: return "loaded";
    case AdEventKind::load_failed: return "load_failed";
    case AdEventKind::opened: return "opened";
    case AdEventKind::closed: return "closed";
    case AdEventKind::left_app: return "left_app";
    case AdEventKind::show_failed: return "show_failed";
    case AdEventKind::reward_earned: return "reward_earned";
  }
  return "unknown";
}

}  // namespace qv
