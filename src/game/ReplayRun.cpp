/*
 * Sets up a game session in the state a level was recorded from, drives it through the recorded
 * frame durations and compares its verdict with the recorded one. The constructor prepares store,
 * static values, clock and seed before it loads the scene; step then applies the focus changes and
 * resizes due before a frame and runs it. A watch added to the runtime as a system gathers the
 * outcome that mismatch reads.
 */
#include "game/ReplayRun.h"

#include <cmath>

#include "level/GameManager.h"
#include "platform/core/ContentError.h"
#include "platform/core/Random.h"
#include "platform/store/MemoryStore.h"
#include "services/ServiceFronts.h"
#include "shooting/QVNBeginnerView.h"
#include "tutorial/tutorialmanager.h"

namespace qv::game {

namespace {

// Sees the verdict at the same moment of the frame as the recorder did.
class ReplayWatch final : public EngineSystem {
 public:
  void late_frame(Runtime& rt) override { watch.frame(rt); }
  VerdictWatch watch;
};

}  // namespace

ReplayRun::ReplayRun(Recording recording, const ReplayOptions& options, const std::string& shown_as) : rec_(std::move(recording)) {
  SessionOptions so;
  so.content_dir = options.content_dir;
  so.fallback_dirs = options.fallback_dirs;
  so.echo_log = options.echo_log;
  so.screen = rec_.screen;
  so.open_sound = options.open_sound;
  // The events are wrapped as the "events" member of an object, the document shape the timeline
  // parser takes.
  so.timeline = InputTimeline::parse(nlohmann::json{{"events", rec_.events}}, shown_as, {"ad"});
  // The ads play as the player's did (their overlay takes taps that were recorded), but nothing
  // is counted, kept or shown outside this run: no analytics, reminders only in memory.
  ServiceFrontsConfig services;
  {
    DebugLog quiet;
    quiet.set_echo(false);
    ManualClock unused;
    services = service_fronts_from_settings(options.content_dir, quiet, unused, nullptr);
    // The clock handed in above dies with this block, so no pointer to it may stay in the config.
    services.clock = nullptr;
  }
  services.analytics_key.reset();
  services.presenter.reset();
  so.services = std::move(services);
  ClassWideKeeper::clear();
  session_ = std::make_unique<GameSession>(std::move(so));

  Runtime& rt = session_->runtime();
  // Tested before the store is filled or a scene is loaded, so the error names the recording and
  // not a failed load.
  if (rt.content().build_list().index_of(rec_.scene) < 0)
    throw ContentError(shown_as, "/scene", "no scene \"" + rec_.scene + "\" in this game's build list");
  fill_store(session_->prefs(), rec_.store);
  fill_store(session_->prefs(), options.store_over);
  GameManager::_no_losstime = rec_.losses;
  GameManager::_Levelname = rec_.loss_level;
  QVNBeginnerView::canAIM = rec_.aim_ready;
  auto watch = std::make_unique<ReplayWatch>();
  // Taken before the move: the runtime then owns the system, and this pointer is good while it
  // keeps it.
  watch_ = &watch->watch;
  rt.add_system(std::move(watch));
  // Clock and seed go in before the load, so whatever the scene does as it starts reads the
  // recorded times and random draws.
  rt.restore_clock(rec_.clock);
  rt.random().reseed(rec_.seed);
  watch_->start(rt);
  rt.load_scene_now(rec_.scene);
  if (options.finish_tutorials)
    rt.for_each_object([&](SceneObject& obj) {
      for (auto* t : obj.get_components<tutorialmanager>())
        if (!t->tutorial.empty()) session_->prefs().set_text(t->tutorialname(), tutorialmanager::kComplete);
    });
}

ReplayRun::~ReplayRun() = default;

void ReplayRun::step() {
  if (done()) return;
  Runtime& rt = session_->runtime();
  // An entry is applied just before the frame of its index: [120, false] takes effect before
  // frames[120] runs. Entries must be in rising order, since the cursor waits at the first one
  // still ahead.
  while (next_focus_ < rec_.focus.size() && rec_.focus[next_focus_].first <= next_) {
    if (rec_.focus[next_focus_].second) focus_.focus_gained(rt);
    else focus_.focus_lost(rt);
    ++next_focus_;
  }
  while (next_screen_ < rec_.screens.size() && rec_.screens[next_screen_].frame <= next_) rt.set_screen_size(rec_.screens[next_screen_++].screen);
  rt.run_frame(rec_.frames[next_]);
  ++next_;
}

void ReplayRun::run_to_end() {
  while (!done()) step();
}

const PlayOutcome& ReplayRun::outcome() const { return watch_->outcome(); }

std::string ReplayRun::mismatch() const {
  const PlayOutcome& want = rec_.outcome;
  const PlayOutcome& got = outcome();
  // A reference solution knows its verdict and stars but not the frame: it is checked on those.
  if (want.frame == 0 && want.result != PlayResult::unfinished) {
    if (want.result == got.result && want.stars == got.stars) return {};
    return "the solution " + want.describe() + ", this run " + got.describe();
  }
  // The frame must match too: a win at frame 481 against one recorded at 480 differs even with
  // equal stars.
  if (want.result != got.result || want.stars != got.stars || want.frame != got.frame)
    return "the recording " + want.describe() + (want.frame ? " (frame " + std::to_string(want.frame) + ")" : "") + ", this run " +
           got.describe() + (got.frame ? " (frame " + std::to_string(got.frame) + ")" : "");
  if (!want.positions.empty() && want.positions != got.positions)
    return "both " + want.describe() + ", but the bodies stand elsewhere at the verdict (" + want.positions + " recorded, " + got.positions +
           " now)";
  return {};
}

std::string version_warning(const Recording& rec, const std::string& version, const std::string& fingerprint) {
  std::string what;
  // A differing version hides a differing fingerprint, and an empty fingerprint on either side is
  // not compared.
  if (rec.version != version) what = "version " + rec.version + " of the game (this is " + version + ")";
  else if (!rec.fingerprint.empty() && !fingerprint.empty() && rec.fingerprint != fingerprint) what = "another version of " + rec.scene;
  if (what.empty()) return {};
  return "recorded on " + what + "; it may not end the same way";
}

}  // namespace qv::game
