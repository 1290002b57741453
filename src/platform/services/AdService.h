#pragma once
// The local advertising service: interstitial and rewarded ads served from our own house ads.
//
// An ad is created for one of the account's ad units, loaded with a request, shown once, and
// then spent; the game creates a fresh one for the next offer. Every call returns at once.
// What happens as a result (loaded, failed, opened, reward earned, closed, ...) is queued and
// handed to the ad's handlers only inside pump(), which the frame loop calls once per frame
// with the frame's unscaled duration. Handlers run on the frame-loop thread and may call any
// method here, create, load, show or destroy ads; events they cause are delivered at the next
// pump, so one pump never loops.
//
// The network behind the service is set by AdSettings: always fill, never fill, offline (every
// load fails with a message), or fill a given ratio of loads from a seeded draw, each answer
// coming load_delay seconds of pumped time after the load.
//
// A shown ad covers the game until the player closes it: overlay() tells the presentation
// layer what to draw. The ad runs for its house ad's duration of pumped time (or until
// finish(), the player's "watch to the end"); a rewarded ad earns its reward only then. Closing
// a rewarded ad earlier grants nothing. With pause_while_covered set, pauses_game() tells the
// runtime to hold the time scale and the music while an ad is up, which is why pump() must be
// given unscaled time.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/AdEvent.h"
#include "platform/services/AdLoadRequest.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdSettings.h"
#include "platform/services/HouseAdCatalog.h"

namespace qv {

using AdHandler = std::function<void(const AdEvent&)>;

class AdService {
 public:
  AdService(AdSettings settings, HouseAdCatalog catalog, DebugLog& log);

  // Must come before any load; an empty or foreign application id leaves the service
  // uninitialised (logged), and every load then fails with a message.
  bool initialise(std::string_view application_id);
  bool initialised() const { return initialised_; }
  void set_pause_while_covered(bool pause) { pause_while_covered_ = pause; }
  bool pause_while_covered() const { return pause_while_covered_; }

  // A new, unloaded ad for the given unit. The unit is checked when the ad is loaded.
  AdId create(AdFormat format, std::string_view unit_id);
  // Detaches the ad's handlers and drops its pending events; an ad on screen leaves it without
  // a closed event. Unknown ids are ignored.
  void destroy(AdId ad);
  // Handlers of one kind run in the order they were attached.
  void on(AdId ad, AdEventKind kind, AdHandler handler);

  // Asks the network for an ad; the answer (loaded or load_failed) comes with a later pump.
  void load(AdId ad, const AdLoadRequest& request);
  bool is_loaded(AdId ad) const;
  // Puts a loaded ad on screen (opened follows); otherwise show_failed follows with the reason.
  void show(AdId ad);

  // Advances the service by seconds of unscaled frame time, then delivers the queued events in
  // the order they happened. Called by the frame loop once per frame, never from a handler.
  void pump(double seconds);

  // The ad covering the game, if any.
  std::optional<AdOverlay> overlay() const;
  bool covering_game() const { return on_screen_ != 0; }
  bool pauses_game() const { return pause_while_covered_ && covering_game(); }

  // Player actions on the ad on screen; false (and nothing happens) when there is none or the
  // action is not available yet.
  bool finish();       // watched to the end now; a rewarded ad earns its reward
  bool close();        // leaves the ad; closed follows
  bool follow_link();  // the player taps the ad and leaves the game for its page

  double time() const { return time_; }
  // Settings, every created ad, request, load, answer, show, player action and delivered event,
  // in order, each stamped with the service's pumped time.
  nlohmann::json report() const;

 private:
  enum class State { created, loading, loaded, load_failed, showing, spent };
  struct Ad {
    AdFormat format = AdFormat::interstitial;
    std::string unit;
    State state = State::created;
    double wait = 0.0;                // of the pending load
    std::optional<size_t> fill;       // house ad chosen for the pending load, if any
    std::string fail_message;         // of the pending load
    size_t house = 0;                 // the loaded house ad
    double watched = 0.0;
    bool finished = false;
    std::vector<std::pair<AdEventKind, AdHandler>> handlers;
  };

  Ad* find(AdId ad);
  const Ad* find(AdId ad) const;
  void queue(const Ad& ad, AdId id, AdEventKind kind, std::string message = {});
  void record(nlohmann::json entry);
  // Decided when the load is asked for, so the draws follow the order of the game's calls.
  void decide(Ad& ad);
  bool fill_draw();
  void mark_finished(Ad& ad, AdId id);

  AdSettings settings_;
  HouseAdCatalog catalog_;
  DebugLog& log_;
  bool initialised_ = false;
  bool pause_while_covered_ = false;
  std::map<AdId, Ad> ads_;
  AdId next_id_ = 1;
  std::vector<AdId> loading_;  // in the order the loads were asked for
  std::deque<AdEvent> queue_;
  AdId on_screen_ = 0;
  size_t next_house_[2] = {0, 0};
  std::mt19937_64 draws_;
  double time_ = 0.0;
  std::vector<nlohmann::json> history_;
  size_t history_dropped_ = 0;
};

}  // namespace qv
