/*
 * Turns raw settings into an AdSettings that starts from the defaults and takes over a value only
 * once it passes the check made for it. from() handles the fields one by one, so a bad value costs
 * only itself, apart from the two unit ids, which are also compared with each other. Refusals are
 * logged, and to_json() writes the settings out for reports.
 */
#include "platform/services/AdSettings.h"

#include <cmath>

#include "platform/services/SettingsSource.h"

namespace qv {

namespace {

// Longest load delay we accept: past this a designer has surely typed milliseconds.
constexpr double max_load_delay = 120.0;

// Takes a JSON number, or text, so that "0.25" works as well as 0.25; get<std::string>() throws on
// other types. fill and ratio are written only on success, which is what leaves the caller's
// defaults in place.
bool parse_fill(const nlohmann::json& v, AdFill& fill, double& ratio) {
  if (v.is_number()) {
    const double r = v.get<double>();
    if (!(r >= 0.0 && r <= 1.0)) return false;
    fill = AdFill::ratio;
    ratio = r;
    return true;
  }
  const std::string s = v.get<std::string>();
  if (s == "always") fill = AdFill::always;
  else if (s == "never") fill = AdFill::never;
  else if (s == "offline") fill = AdFill::offline;
  else {
    char* end = nullptr;
    const double r = std::strtod(s.c_str(), &end);
    // The whole text must be a number, so "0.5x" is refused. Empty text needs its own test, since
    // strtod then stops at the terminator just as it does after a full parse. The negated range
    // also refuses "nan".
    if (s.empty() || *end != '\0' || !(r >= 0.0 && r <= 1.0)) return false;
    fill = AdFill::ratio;
    ratio = r;
  }
  return true;
}

const char* fill_name(AdFill f) {
  switch (f) {
    case AdFill::always: return "always";
    case AdFill::never: return "never";
    case AdFill::offline: return "offline";
    case AdFill::ratio: return "ratio";
  }
  return "always";
}

}  // namespace

AdSettings AdSettings::from(const SettingsSource& source) {
  AdSettings s;
  DebugLog& log = source.log();
  auto id_setting = [&](std::string& field, const char* env, const char* pointer) {
    std::string origin;
    if (auto v = source.text({env}, pointer, false, &origin)) {
      if (v->empty() || v->size() > 200) log.write("Settings: " + origin + ": an ad id must be 1 to 200 characters; using \"" + field + "\"");
      else field = *v;
    }
  };
  id_setting(s.application_id, "QUIVORN_AD_APP_ID", "/ads/application_id");
  id_setting(s.interstitial_unit, "QUIVORN_AD_INTERSTITIAL_UNIT", "/ads/interstitial_unit");
  id_setting(s.rewarded_unit, "QUIVORN_AD_REWARDED_UNIT", "/ads/rewarded_unit");
  // Setting one id to the other's default is enough to get here. AdService::decide() tells the
  // formats apart by unit id, so the two must differ. Fresh objects supply the defaults because
  // the fields of s may have been overwritten.
  if (s.interstitial_unit == s.rewarded_unit) {
    log.write("Settings: the interstitial and rewarded ad unit ids are both \"" + s.rewarded_unit +
              "\"; a unit serves one kind of ad, so the defaults are used for both");
    s.interstitial_unit = AdSettings{}.interstitial_unit;
    s.rewarded_unit = AdSettings{}.rewarded_unit;
  }

  std::string origin;
  if (auto v = source.scalar({"QUIVORN_AD_FILL"}, "/ads/fill", &origin)) {
    if (!parse_fill(*v, s.fill, s.fill_ratio))
      log.write("Settings: " + origin + ": fill must be \"always\", \"never\", \"offline\" or a ratio from 0 to 1, not " +
                v->dump() + "; using \"always\"");
  }
  // A negative seed wraps modulo 2^64, so -1 is accepted and becomes the largest seed.
  if (auto v = source.integer({"QUIVORN_AD_SEED"}, "/ads/seed")) s.seed = static_cast<uint64_t>(*v);
  if (auto v = source.number({"QUIVORN_AD_LOAD_DELAY"}, "/ads/load_delay")) {
    if (*v >= 0.0 && *v <= max_load_delay) s.load_delay = *v;
    else log.write("Settings: the ad load delay must be 0 to 120 seconds, not " + std::to_string(*v) + "; using 1");
  }
  if (auto v = source.number({"QUIVORN_AD_REWARD_AMOUNT"}, "/ads/reward_amount")) {
    if (*v >= 0.0) s.reward_amount = *v;
    else log.write("Settings: the ad reward amount cannot be negative (" + std::to_string(*v) + "); using 10");
  }
  if (auto v = source.text({"QUIVORN_AD_REWARD_TYPE"}, "/ads/reward_type")) s.reward_type = *v;
  return s;
}

nlohmann::json AdSettings::to_json() const {
  nlohmann::json j{{"application_id", application_id},
                   {"interstitial_unit", interstitial_unit},
                   {"rewarded_unit", rewarded_unit},
                   {"fill", fill_name(fill)},
                   {"seed", seed},
                   {"load_delay", load_delay},
                   {"reward_amount", reward_amount},
                   {"reward_type", reward_type}};
  // Left out in the other modes, where the ratio has no effect.
  if (fill == AdFill::ratio) j["fill_ratio"] = fill_ratio;
  return j;
}

}  // namespace qv
