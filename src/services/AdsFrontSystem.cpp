/*
 * Drives the ads service once a frame and keeps the game's time and sound in step with what it
 * shows. Input, pump and hold run in that order: a close by the player comes before the pump, and
 * the hold is settled last, on the state the pump leaves. Scripted timeline actions use the same
 * service, so the hold they cause or end is settled by the next late frame.
 */
#include "services/AdsFrontSystem.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"

namespace qv::game {

// settings_ is declared before service_, so it copies the argument before the move hands it on;
// with the members swapped it would copy a moved-from value.
AdsFrontSystem::AdsFrontSystem(AdSettings settings, HouseAdCatalog catalog, DebugLog& log)
    : settings_(settings), service_(std::move(settings), std::move(catalog), log) {}

void AdsFrontSystem::late_frame(Runtime& rt) {
  player_controls(rt);
  service_.pump(rt.unscaled_delta_time());
  hold_or_release(rt);
}

void AdsFrontSystem::hold_or_release(Runtime& rt) {
  const bool cover = service_.pauses_game();
  // Acts only on a change. Without this, the second frame of an ad would save the scale 0 set by
  // the first, and the game would stay frozen afterwards.
  if (cover == holding_) return;
  AudioSystem* audio = rt.system<AudioSystem>();
  if (cover) {
    saved_scale_ = rt.time_scale();
    rt.set_time_scale(0.0f);
    if (audio) audio->set_paused(true, rt.unscaled_time());
  } else {
    // A game at 0.5 before the ad gets 0.5 back, but if a handler has set 1 meanwhile, the scale
    // is no longer 0 and stays 1.
    if (rt.time_scale() == 0.0f) rt.set_time_scale(saved_scale_);
    if (audio) audio->set_paused(false, rt.unscaled_time());
  }
  holding_ = cover;
}

void AdsFrontSystem::player_controls(Runtime& rt) {
  const auto overlay = service_.overlay();
  if (!overlay || !overlay->close_available) return;
  const InputState& in = rt.input();
  const bool tap_closes = !overlay->closing_forfeits_reward;
  const bool pressed = in.pointer_went_down() || in.key_went_down(Key::enter) || in.key_went_down(Key::space) || in.pad_went_down(PadButton::a);
  if (in.back_pressed() || (tap_closes && pressed)) service_.close();
}

void AdsFrontSystem::apply_timeline_event(Runtime& rt, const TimelineEvent& event) {
  // The contains test must come first, because indexing a const json object with a missing key is
  // undefined; a missing "ad" becomes null and ends in the log branch below.
  const nlohmann::json& what = event.raw.contains("ad") ? event.raw["ad"] : nlohmann::json();
  bool done = false;
  if (what == "watch") {
    done = service_.finish();
  } else if (what == "close") {
    done = service_.close();
  } else {
    rt.log().write("Input timeline " + event.where + ": \"ad\" wants \"watch\" or \"close\", got " + what.dump());
    return;
  }
  if (done) return;
  const std::string at = " at " + std::to_string(event.t) + " s";
  const auto overlay = service_.overlay();
  if (!overlay) {
    rt.log().write("Input timeline " + event.where + ": no ad on screen to " + what.get<std::string>() + at);
  } else {
    rt.log().write("Input timeline " + event.where + ": the ad on screen offers no close button yet" + at + " (after " +
                   std::to_string(overlay->house.skip_after) + " s of it)");
  }
}

void AdsFrontSystem::report(const Runtime&, nlohmann::json& out) const { out["ads"] = service_.report(); }

}  // namespace qv::game
