#pragma once
// The ads layer's settings: the account's application id, the two ad unit ids, and how the
// local network behind them behaves. Read from SettingsSource (environment, then the "ads"
// object of the user's settings file):
//
//   QUIVORN_AD_APP_ID            /ads/application_id
//   QUIVORN_AD_INTERSTITIAL_UNIT /ads/interstitial_unit
//   QUIVORN_AD_REWARDED_UNIT     /ads/rewarded_unit
//   QUIVORN_AD_FILL              /ads/fill          "always", "never", "offline" or a ratio 0..1
//   QUIVORN_AD_SEED              /ads/seed          seeds the ratio's draws, so a run replays
//   QUIVORN_AD_LOAD_DELAY        /ads/load_delay    seconds of pumped time before a load answers
//   QUIVORN_AD_REWARD_AMOUNT     /ads/reward_amount what the rewarded unit reports as earned
//   QUIVORN_AD_REWARD_TYPE       /ads/reward_type

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

class SettingsSource;

enum class AdFill { always, never, offline, ratio };

struct AdSettings {
  std::string application_id = "quivorn-house-app";
  std::string interstitial_unit = "quivorn-house-interstitial";
  std::string rewarded_unit = "quivorn-house-rewarded";
  AdFill fill = AdFill::always;
  double fill_ratio = 1.0;  // used when fill is AdFill::ratio
  uint64_t seed = 1;
  double load_delay = 1.0;
  double reward_amount = 10.0;
  std::string reward_type = "Reward";

  // Bad values are reported through the source's log and leave the default in place.
  static AdSettings from(const SettingsSource& source);
  nlohmann::json to_json() const;
};

}  // namespace qv
