/*
 * Runs ads through a small state machine in memory: load() fixes the outcome at once through
 * decide(), pump() reveals it after the delay, show() puts one ad at a time on screen, and close()
 * spends it. These steps leave entries in the history and, where the game must hear of them,
 * events in queue_, which pump() hands to the handlers. Ids start at 1, so on_screen_ at 0 means
 * no ad and finds none. Time moves only in pump(), which handles network answers first, then the
 * running ad, then event delivery.
 */
#include "platform/services/AdService.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Enough for hours of play; past it the oldest entries go and the report says how many.
constexpr size_t max_history = 10000;

// Index into next_house_, so each format rotates through its house ads on its own count.
int slot(AdFormat f) { return f == AdFormat::rewarded ? 1 : 0; }

}  // namespace

// draws_ is seeded from the settings_ member, which is ready because the class declares settings_
// first; declaring draws_ above it would read the seed before it is set.
AdService::AdService(AdSettings settings, HouseAdCatalog catalog, DebugLog& log)
    : settings_(std::move(settings)), catalog_(std::move(catalog)), log_(log), draws_(settings_.seed) {}

bool AdService::initialise(std::string_view application_id) {
  if (application_id.empty()) {
    log_.write("Ads: initialise was given no application id; ads will not load");
    record({{"what", "initialise"}, {"application_id", ""}, {"ok", false}});
    return false;
  }
  if (application_id != settings_.application_id) {
    log_.write("Ads: application id \"" + std::string(application_id) + "\" is not this build's account (\"" +
               settings_.application_id + "\"); ads will not load");
    record({{"what", "initialise"}, {"application_id", application_id}, {"ok", false}});
    return false;
  }
  initialised_ = true;
  record({{"what", "initialise"}, {"application_id", application_id}, {"ok", true}});
  return true;
}

AdId AdService::create(AdFormat format, std::string_view unit_id) {
  // Ids are not reused, so one kept after destroy() finds nothing instead of reaching a newer ad.
  const AdId id = next_id_++;
  Ad ad;
  ad.format = format;
  ad.unit = std::string(unit_id);
  ads_.emplace(id, std::move(ad));
  record({{"what", "create"}, {"ad", id}, {"format", to_string(format)}, {"unit", unit_id}});
  return id;
}

void AdService::destroy(AdId id) {
  auto it = ads_.find(id);
  if (it == ads_.end()) return;
  // Without this, covering_game() would stay true and show() would refuse later ads with nothing
  // left to close.
  if (on_screen_ == id) on_screen_ = 0;
  std::erase(loading_, id);
  // Events that pump() has already moved out of queue_ are out of reach here; pump() looks each ad
  // up again and skips those.
  std::erase_if(queue_, [id](const AdEvent& e) { return e.ad == id; });
  ads_.erase(it);
  record({{"what", "destroy"}, {"ad", id}});
}

void AdService::on(AdId id, AdEventKind kind, AdHandler handler) {
  if (Ad* ad = find(id)) {
    ad->handlers.emplace_back(kind, std::move(handler));
    return;
  }
  log_.write("Ads: a handler was attached to ad " + std::to_string(id) + ", which does not exist");
}

AdService::Ad* AdService::find(AdId id) {
  auto it = ads_.find(id);
  return it == ads_.end() ? nullptr : &it->second;
}

const AdService::Ad* AdService::find(AdId id) const {
  auto it = ads_.find(id);
  return it == ads_.end() ? nullptr : &it->second;
}

void AdService::queue(const Ad& ad, AdId id, AdEventKind kind, std::string message) {
  AdEvent e;
  e.kind = kind;
  e.ad = id;
  e.format = ad.format;
  e.message = std::move(message);
  if (kind == AdEventKind::reward_earned) e.reward = {settings_.reward_amount, settings_.reward_type};
  queue_.push_back(std::move(e));
}

// Stamps the entry with pumped time. When 10000 entries are held, the oldest 1000 go in one block,
// leaving 9001 after the push, so the shift at the front of the vector is paid once per thousand
// entries rather than on each one.
void AdService::record(nlohmann::json entry) {
  entry["t"] = time_;
  if (history_.size() >= max_history) {
    history_.erase(history_.begin(), history_.begin() + max_history / 10);
    history_dropped_ += max_history / 10;
  }
  history_.push_back(std::move(entry));
}

bool AdService::fill_draw() {
  // 53 random bits to [0, 1): the same on every standard library, so a seed replays anywhere.
  const double u = static_cast<double>(draws_() >> 11) * 0x1.0p-53;
  // Strictly less, with u below 1: a ratio of 0 never fills and a ratio of 1 always does.
  return u < settings_.fill_ratio;
}

// Settles the outcome of a load: either ad.fill holds an index into catalog_.ads(), or
// ad.fail_message says why there is none. Requests rejected by the first checks return before
// fill_draw(), so they use up no draw and do not shift the outcomes of later loads.
void AdService::decide(Ad& ad) {
  // A retry after load_failed comes through here with the earlier message still set.
  ad.fill.reset();
  ad.fail_message.clear();
  const bool unit_known = ad.unit == settings_.interstitial_unit || ad.unit == settings_.rewarded_unit;
  const std::string& unit_for_format =
      ad.format == AdFormat::rewarded ? settings_.rewarded_unit : settings_.interstitial_unit;
  if (!initialised_) {
    ad.fail_message = "Internal error: the ad service has not been initialised";
    return;
  }
  if (!unit_known) {
    ad.fail_message = "Invalid request: ad unit \"" + ad.unit + "\" is not one of this account's units";
    return;
  }
  if (ad.unit != unit_for_format) {
    ad.fail_message = "Invalid request: ad unit \"" + ad.unit + "\" serves " +
                      (ad.format == AdFormat::rewarded ? "interstitial" : "rewarded") + " ads, not " +
                      std::string(to_string(ad.format)) + " ones";
    return;
  }
  switch (settings_.fill) {
    case AdFill::offline:
      ad.fail_message = "Network error: the ad network cannot be reached (no connection)";
      return;
    case AdFill::never:
      ad.fail_message = "No fill: the ad network has no ad for this request";
      return;
    case AdFill::ratio:
      if (!fill_draw()) {
        ad.fail_message = "No fill: the ad network has no ad for this request";
        return;
      }
      break;
    case AdFill::always:
      break;
  }
  const auto candidates = catalog_.serving(ad.format);
  if (candidates.empty()) {
    ad.fail_message = "No fill: no house ad is set up for " + std::string(to_string(ad.format)) + " ads";
    return;
  }
  // The count rises only when an ad is chosen, and the remainder wraps it: with three candidates,
  // successive fills take positions 0, 1, 2, then 0 again.
  size_t& next = next_house_[slot(ad.format)];
  ad.fill = candidates[next % candidates.size()];
  ++next;
}

void AdService::load(AdId id, const AdLoadRequest& request) {
  Ad* ad = find(id);
  nlohmann::json entry{{"what", "load"}, {"ad", id}, {"request", request.to_json()}};
  if (!ad) {
    log_.write("Ads: load asked for ad " + std::to_string(id) + ", which does not exist");
    entry["result"] = "no such ad";
    record(std::move(entry));
    return;
  }
  entry["unit"] = ad->unit;
  entry["format"] = to_string(ad->format);
  if (request.birthday && !request.birthday->ok())
    log_.write("Ads: the request for ad " + std::to_string(id) + " has a birthday that is not a date; it is ignored");
  switch (ad->state) {
    case State::loading:
      entry["result"] = "ignored: already loading";
      record(std::move(entry));
      return;
    case State::loaded:
      entry["result"] = "ignored: already loaded";
      record(std::move(entry));
      return;
    case State::showing:
    case State::spent:
      entry["result"] = "failed: already shown";
      record(std::move(entry));
      // Only an event is queued; the state stays as it is, so an ad now on screen keeps running.
      queue(*ad, id, AdEventKind::load_failed, "Invalid request: this ad was already shown; create a new one");
      return;
    case State::created:
    case State::load_failed:
      break;
  }
  // decide() sees the ad but not the request, so targeting goes into the history and does not
  // affect which house ad is chosen.
  decide(*ad);
  ad->state = State::loading;
  // Even a delay of 0 is answered by pump(), not here, so a handler attached right after load()
  // still hears the answer.
  ad->wait = settings_.load_delay;
  loading_.push_back(id);
  entry["result"] = "loading";
  record(std::move(entry));
}

bool AdService::is_loaded(AdId id) const {
  const Ad* ad = find(id);
  return ad && ad->state == State::loaded;
}

void AdService::show(AdId id) {
  Ad* ad = find(id);
  if (!ad) {
    log_.write("Ads: show asked for ad " + std::to_string(id) + ", which does not exist");
    record({{"what", "show"}, {"ad", id}, {"result", "no such ad"}});
    return;
  }
  // An empty why means the ad may be shown. A refusal puts the same text in the history and in the
  // show_failed event.
  std::string why;
  switch (ad->state) {
    case State::created: why = "The ad has not been loaded"; break;
    case State::loading: why = "The ad is still loading"; break;
    case State::load_failed: why = "The ad failed to load"; break;
    case State::showing:
    case State::spent: why = "The ad has already been shown"; break;
    case State::loaded:
      // The state is left at loaded, so the game can show this ad once the other has gone.
      if (on_screen_ != 0) why = "Another ad is already on screen";
      break;
  }
  if (!why.empty()) {
    record({{"what", "show"}, {"ad", id}, {"result", "failed: " + why}});
    queue(*ad, id, AdEventKind::show_failed, why);
    return;
  }
  ad->state = State::showing;
  ad->watched = 0.0;
  ad->finished = false;
  on_screen_ = id;
  record({{"what", "show"}, {"ad", id}, {"result", "shown"}, {"house_ad", catalog_.ads()[ad->house].id}});
  queue(*ad, id, AdEventKind::opened);
}

// Reached from pump() when the time runs out and from finish(); the early return keeps a rewarded
// ad from earning twice.
void AdService::mark_finished(Ad& ad, AdId id) {
  if (ad.finished) return;
  ad.finished = true;
  // Brings seconds_left in overlay() to 0 when finish() cuts the run short, and trims any
  // overshoot of the last frame.
  ad.watched = catalog_.ads()[ad.house].duration;
  record({{"what", "watched to the end"}, {"ad", id}});
  if (ad.format == AdFormat::rewarded) queue(ad, id, AdEventKind::reward_earned);
}

void AdService::pump(double seconds) {
  // The negated test also catches NaN. Such a frame counts as 0 seconds, yet answers that are due
  // and queued events still go out.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) seconds = 0.0;
  time_ += seconds;

  // Network answers, in the order the loads were asked for.
  std::vector<AdId> still;
  for (AdId id : loading_) {
    Ad* ad = find(id);
    if (!ad || ad->state != State::loading) continue;
    ad->wait -= seconds;
    // The slack absorbs rounding: a wait of 1.0 less ten frames of 0.1 leaves about 1.4e-16, which
    // would otherwise cost one more frame.
    if (ad->wait > 1e-9) {
      still.push_back(id);
      continue;
    }
    if (ad->fill) {
      ad->state = State::loaded;
      ad->house = *ad->fill;
      record({{"what", "answer"}, {"ad", id}, {"filled", true}, {"house_ad", catalog_.ads()[ad->house].id}});
      queue(*ad, id, AdEventKind::loaded);
    } else {
      ad->state = State::load_failed;
      record({{"what", "answer"}, {"ad", id}, {"filled", false}, {"message", ad->fail_message}});
      queue(*ad, id, AdEventKind::load_failed, ad->fail_message);
    }
  }
  loading_ = std::move(still);

  // This comes before event delivery, so an ad shown by a handler below starts its run at the next
  // pump and is not charged for the current frame.
  if (Ad* ad = find(on_screen_); ad && !ad->finished) {
    ad->watched += seconds;
    if (ad->watched + 1e-9 >= catalog_.ads()[ad->house].duration) mark_finished(*ad, on_screen_);
  }

  // Only what was queued before this point; events raised by handlers wait for the next pump.
  std::deque<AdEvent> now;
  now.swap(queue_);
  for (const AdEvent& e : now) {
    // An earlier handler in this batch may have destroyed the ad.
    const Ad* ad = find(e.ad);
    if (!ad) continue;
    nlohmann::json entry{{"what", "event"}, {"ad", e.ad}, {"format", to_string(e.format)}, {"event", to_string(e.kind)}};
    if (!e.message.empty()) entry["message"] = e.message;
    if (e.kind == AdEventKind::reward_earned) entry["reward"] = {{"amount", e.reward.amount}, {"type", e.reward.type}};
    record(std::move(entry));
    // A handler may destroy this ad or attach more handlers; run the ones attached now.
    std::vector<AdHandler> run;
    // The functions are copied because a handler that destroys the ad also frees ad->handlers, and
    // one that attaches more may reallocate it. Once the first handler has run, ad must not be
    // used.
    for (const auto& [kind, h] : ad->handlers)
      if (kind == e.kind) run.push_back(h);
    for (const auto& h : run) h(e);
  }
}

std::optional<AdOverlay> AdService::overlay() const {
  const Ad* ad = find(on_screen_);
  if (!ad) return std::nullopt;
  AdOverlay o;
  o.ad = on_screen_;
  o.format = ad->format;
  o.house = catalog_.ads()[ad->house];
  o.seconds_left = std::max(0.0, o.house.duration - ad->watched);
  o.finished = ad->finished;
  // A rewarded ad can be left at once, at the price of the reward. An interstitial with a
  // skip_after of 5 offers the button from 5 seconds watched, or sooner if finish() was called.
  o.close_available = ad->format == AdFormat::rewarded || ad->finished || ad->watched + 1e-9 >= o.house.skip_after;
  o.closing_forfeits_reward = ad->format == AdFormat::rewarded && !ad->finished;
  return o;
}

bool AdService::finish() {
  Ad* ad = find(on_screen_);
  if (!ad) return false;
  mark_finished(*ad, on_screen_);
  return true;
}

bool AdService::close() {
  Ad* ad = find(on_screen_);
  if (!ad) return false;
  // Taken while on_screen_ is still set: overlay() looks the ad up through it, and it was found
  // just above, so o holds a value.
  const auto o = overlay();
  if (!o->close_available) {
    record({{"what", "close"}, {"ad", on_screen_}, {"result", "refused: the close button is not offered yet"}});
    return false;
  }
  record({{"what", "close"}, {"ad", on_screen_}, {"result", ad->finished ? "closed" : "closed early"},
          {"reward_forfeited", o->closing_forfeits_reward}});
  ad->state = State::spent;
  const AdId id = on_screen_;
  // Cleared before the closed event is delivered, so a handler for it can show the next ad right
  // away.
  on_screen_ = 0;
  queue(*ad, id, AdEventKind::closed);
  return true;
}

// The ad stays on screen and its run goes on; close() or destroy() takes it down.
bool AdService::follow_link() {
  Ad* ad = find(on_screen_);
  if (!ad) return false;
  record({{"what", "follow link"}, {"ad", on_screen_}});
  queue(*ad, on_screen_, AdEventKind::left_app);
  return true;
}

nlohmann::json AdService::report() const {
  nlohmann::json j;
  j["settings"] = settings_.to_json();
  j["initialised"] = initialised_;
  j["pause_while_covered"] = pause_while_covered_;
  j["house_ads"] = nlohmann::json::array();
  for (const auto& h : catalog_.ads()) j["house_ads"].push_back(h.id);
  j["on_screen"] = on_screen_ ? nlohmann::json(on_screen_) : nlohmann::json(nullptr);
  j["time"] = time_;
  j["history"] = history_;
  // Present only once entries have been discarded, so its absence means the history reaches back
  // to the start.
  if (history_dropped_) j["history_dropped"] = history_dropped_;
  return j;
}

}  // namespace qv
