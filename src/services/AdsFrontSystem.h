#pragma once
// The game's ads service, driven by the frame loop: pumped once per frame with the frame's
// unscaled duration (so an ad keeps running while it holds the game), and while an ad covers
// the screen the game is held: time scale 0 and every sound paused, both given back when the
// ad leaves. A time scale the game set while the ad was up is left alone.
//
// The player's own controls on an ad that covers the game: a tap closes it once its close
// button is offered and, for a rewarded ad, once it has run to the end (so a stray tap never
// forfeits a reward); the back key closes it as soon as the close button is offered.

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/InputTimeline.h"
#include "platform/services/AdService.h"

namespace qv::game {

class AdsFrontSystem final : public EngineSystem {
 public:
  AdsFrontSystem(AdSettings settings, HouseAdCatalog catalog, DebugLog& log);

  AdService& service() { return service_; }
  const AdSettings& settings() const { return settings_; }
  bool holding_game() const { return holding_; }

  // Late phase: delivers the ad events of the frame (their handlers may grant rewards and start
  // tasks), then holds or releases the game to match the screen.
  void late_frame(Runtime& rt) override;
  void report(const Runtime& rt, nlohmann::json& out) const override;

  // A scripted player action on the ad on screen, {"ad": "watch"} (to the end) or
  // {"ad": "close"}; anything else, or no ad up, is logged and changes nothing.
  void apply_timeline_event(Runtime& rt, const TimelineEvent& event);

 private:
  void hold_or_release(Runtime& rt);
  void player_controls(Runtime& rt);
  AdSettings settings_;
  AdService service_;
  bool holding_ = false;
  float saved_scale_ = 1.0f;
};

}  // namespace qv::game
