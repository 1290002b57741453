/*
 * Records a level as it is played and files the result on disk. Loading a level scene calls
 * begin(), which copies the starting state and hooks an observer to the input; poll_input() then
 * adds one duration per frame and late_frame() lets VerdictWatch look for the win or lose window.
 * The verdict cuts off input at once, but frames go on until the tail runs out, and finish()
 * passes the recording to ReplayShelf, which names, ranks and prunes the files. Within a frame
 * poll_input() must come before late_frame(), because the outcome's frame number counts durations
 * already stored.
 */
#include "game/LevelRecorder.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <tuple>

#include "game/ContentFingerprint.h"
#include "level/GameManager.h"
#include "level/LevelName.h"
#include "platform/core/ContentError.h"
#include "platform/core/FileOutput.h"
#include "platform/core/InputTimeline.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"
#include "shooting/QVNBeginnerView.h"

namespace qv::game {

namespace fs = std::filesystem;

// The win window is asked first, so it decides if both are up. Stars are counted by being shown,
// whatever their place in starForRating, and capped at 3, the highest count Recording::parse()
// accepts. Without a GameManager, or with neither window active in the hierarchy, there is no
// verdict.
std::optional<std::pair<PlayResult, int>> level_verdict(const Runtime&) {
  const GameManager* gm = GameManager::m_instance.get();
  if (!gm) return std::nullopt;
  auto shown = [](const ObjectRef& o) { return o && o->active_in_hierarchy(); };
  if (shown(gm->WinWindow)) {
    int stars = 0;
    for (const ObjectRef& s : gm->starForRating)
      if (shown(s)) ++stars;
    return std::pair{PlayResult::won, std::min(stars, 3)};
  }
  if (shown(gm->LoseWindow)) return std::pair{PlayResult::lost, 0};
  return std::nullopt;
}

void VerdictWatch::start(const Runtime& rt) {
  start_time_ = rt.time();
  frames_ = 0;
  outcome_ = {};
}

void VerdictWatch::frame(const Runtime& rt) {
  // Counted before the look, so a verdict in the first frame gets number 1 and 0 is left to mean
  // none. The count runs on after the verdict, while the outcome stays as the first judged frame
  // set it.
  ++frames_;
  if (judged()) return;
  const auto verdict = level_verdict(rt);
  if (!verdict) return;
  outcome_.result = verdict->first;
  outcome_.stars = verdict->second;
  outcome_.time = rt.time() - start_time_;
  outcome_.frame = frames_;
  outcome_.positions = body_positions(rt);
}

// --- The shelf.

namespace {

// "Level4-best.json" has the stem "Level4-best"; cutting the last five characters gives the scene
// "Level4". A bare "-best" names no scene and is refused. `scene` is written on success alone.
bool is_best_file(const fs::path& p, std::string* scene = nullptr) {
  const std::string stem = p.stem().string();
  constexpr std::string_view kBest = "-best";
  if (stem.size() <= kBest.size() || stem.compare(stem.size() - kBest.size(), kBest.size(), kBest) != 0) return false;
  if (scene) *scene = stem.substr(0, stem.size() - kBest.size());
  return true;
}

// "Level4-20261225-030405.json" -> "Level4"; empty for a name of another kind.
std::string scene_of_file(const fs::path& p) {
  if (p.extension() != ".json") return {};
  std::string scene;
  if (is_best_file(p, &scene)) return scene;
  const std::string stem = p.stem().string();
  const size_t dash = stem.find('-');
  return dash == std::string::npos ? std::string{} : stem.substr(0, dash);
}

// "2026-12-25T03:04:05Z" -> "20261225-030405"; anything else keeps only its digits.
std::string stamp_of(const std::string& recorded_at) {
  std::string digits;
  for (char c : recorded_at)
    if (c >= '0' && c <= '9') digits += c;
  // The first 14 digits are date and time; digits after them, such as fractions of a second, are
  // dropped.
  if (digits.size() >= 14) return digits.substr(0, 8) + "-" + digits.substr(8, 6);
  return digits.empty() ? "00000000-000000" : digits;
}

// Expects `a` to be a win, which keep() checks first. Stars outrank time: 3 stars at 80 s beat 2
// stars at 40 s. An equal win does not beat the old one, so the earlier stays.
bool beats(const Recording& a, const Recording& b) {
  if (b.outcome.result != PlayResult::won) return true;
  if (a.outcome.stars != b.outcome.stars) return a.outcome.stars > b.outcome.stars;
  return a.outcome.time < b.outcome.time;
}

}  // namespace

// The dated file is written first, and a failure there returns before the best win or the older
// files are touched.
std::optional<fs::path> ReplayShelf::keep(const Recording& rec, std::string& error) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    error = "cannot make the folder " + dir_.string() + ": " + ec.message();
    return std::nullopt;
  }
  const std::string base = rec.scene + "-" + stamp_of(rec.recorded_at);
  fs::path file = dir_ / (base + ".json");
  // A second recording with the same scene and stamp gets "-2", the next "-3", so the first is not
  // overwritten.
  for (int n = 2; fs::exists(file, ec) && n < 1000; ++n) file = dir_ / (base + "-" + std::to_string(n) + ".json");
  const std::string text = rec.to_json().dump() + "\n";
  if (!write_file_whole(file, text, error)) return std::nullopt;

  if (rec.outcome.result == PlayResult::won) {
    const fs::path best = dir_ / (rec.scene + "-best.json");
    std::optional<Recording> old;
    if (fs::exists(best, ec)) {
      try {
        old = Recording::load(best);
      } catch (const ContentError&) {
        // An unreadable best is no best: the new win takes its place.
      }
    }
    // The recording itself is already on disk here, so failing to update the best win does not
    // fail keep().
    std::string ignored;
    if (!old || beats(rec, *old)) write_file_whole(best, text, ignored);
  }

  // The newest files of the level, by name (the names begin with the time), beyond the kept
  // number go; the best win is a file of its own and stays.
  std::vector<fs::path> mine;
  for (const auto& entry : fs::directory_iterator(dir_, ec))
    if (entry.is_regular_file(ec) && !is_best_file(entry.path()) && scene_of_file(entry.path()) == rec.scene) mine.push_back(entry.path());
  std::sort(mine.begin(), mine.end());
  // The file just written counts too: with 21 names the first goes and 20 stay. The name leaves
  // the list even if the removal fails, so the loop ends.
  while (mine.size() > kKeptPerLevel) {
    fs::remove(mine.front(), ec);
    mine.erase(mine.begin());
  }
  return file;
}

// A folder that cannot be opened gives an empty list, not an exception. A file that fails to load
// still gets an entry, with the reason in `problem`.
std::vector<ReplayShelf::Entry> ReplayShelf::list() const {
  std::vector<Entry> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
    Entry e;
    e.file = entry.path();
    e.best = is_best_file(e.file);
    try {
      e.recording = Recording::load(e.file);
    } catch (const ContentError& err) {
      e.problem = err.what();
    }
    out.push_back(std::move(e));
  }
  // Scenes without a level number sort last, through INT32_MAX. Within a scene the dated files
  // come first, by name, and the best win after them. An unreadable file takes its scene from its
  // name, so it still sorts beside its level.
  auto key = [](const Entry& e) {
    const std::string scene = e.recording ? e.recording->scene : scene_of_file(e.file);
    return std::tuple(level_number(scene).value_or(INT32_MAX), scene, e.best ? 1 : 0, e.file.filename().string());
  };
  std::sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
  return out;
}

// --- The recorder.

LevelRecorder::LevelRecorder(Setup setup) : setup_(std::move(setup)), shelf_(setup_.dir) {}
LevelRecorder::~LevelRecorder() = default;

void LevelRecorder::scene_loaded(Runtime& rt, const nlohmann::json&) {
  // The old level must be filed before begin() clears rec_. finish() goes by rec_.scene, so it
  // does not matter that the runtime already names the new scene.
  if (active_) finish(rt);
  if (level_number(rt.active_scene_name())) begin(rt);
}

void LevelRecorder::begin(Runtime& rt) {
  rec_ = Recording{};
  rec_.version = setup_.version;
  rec_.recorded_at = setup_.now ? setup_.now() : std::string{};
  rec_.scene = rt.active_scene_name();
  rec_.screen = rt.screen_size();
  if (rt.has_prefs()) {
    rec_.store = rt.prefs().to_json();
    rec_.hero = rt.prefs().get_text("Player", "Tarvik");
  }
  rec_.clock = rt.clock_state();
  // A seed of its own for every level, drawn from the game's stream, so the level's random
  // effects replay from a number the recording can carry.
  rec_.seed = rt.random().engine()();
  rt.random().reseed(rec_.seed);
  rec_.losses = GameManager::_no_losstime;
  rec_.loss_level = GameManager::_Levelname;
  rec_.aim_ready = QVNBeginnerView::canAIM;
  // The observer set below hears later calls alone, so pads already connected are written as an
  // event at the level's starting time.
  if (const int pads = rt.input().pads_connected(); pads > 0)
    rec_.events.push_back(nlohmann::json{{"t", rec_.clock.unscaled_time}, {"pads", pads}});
  watch_.start(rt);
  between_frames_.clear();
  focus_pending_.reset();
  active_ = true;
  taking_input_ = true;
  // The observer holds `this` and a reference to the runtime until stop_input() takes it out.
  rt.input().set_observer([this, &rt](const InputCall& call) {
    if (!taking_input_) return;
    // The device backend writes in the input phase; the game's own aim (keys and pad driving the
    // pointer) writes during frame steps and must not be played twice.
    const FramePhase phase = rt.phase();
    if (phase == FramePhase::input) {
      if (rec_.events.size() < Recording::kMaxEvents) rec_.events.push_back(timeline_event(call, rt.unscaled_time()));
    } else if (phase == FramePhase::idle) {
      // The time 0.0 is a placeholder; poll_input() stamps the event once the next frame's time is
      // known.
      between_frames_.push_back(timeline_event(call, 0.0));
    }
  });
}

// Runs at the verdict and again from finish(), which also has to cover levels that end without
// one.
void LevelRecorder::stop_input(Runtime& rt) {
  taking_input_ = false;
  rt.input().set_observer(nullptr);
}

// Holds one value, so of several changes between two frames the last one counts: lost and regained
// is noted as focused.
void LevelRecorder::focus_changed(bool focused) {
  if (active_) focus_pending_ = focused;
}

void LevelRecorder::poll_input(Runtime& rt) {
  if (!active_) return;
  if (focus_pending_) {
    // The index is taken before this frame's duration is added, so it names the frame about to
    // run: after 120 stored frames the change is noted at 120. Screen changes below use the same
    // numbering.
    rec_.focus.emplace_back(rec_.frames.size(), *focus_pending_);
    focus_pending_.reset();
  }
  // The window sets its size before each frame: the level's first frame says the screen it
  // plays on, later changes are noted before the frame they came in.
  if (rec_.frames.empty()) {
    rec_.screen = rt.screen_size();
  } else if (const Vec2 now = rt.screen_size(); now != screen_) {
    rec_.screens.push_back({rec_.frames.size(), now});
  }
  screen_ = rt.screen_size();
  rec_.frames.push_back(rt.unscaled_delta_time());
  // What a pad did between frames comes in first in this frame's input.
  for (auto& e : between_frames_) {
    e["t"] = rt.unscaled_time();
    if (taking_input_ && rec_.events.size() < Recording::kMaxEvents) rec_.events.push_back(std::move(e));
  }
  between_frames_.clear();
}

void LevelRecorder::late_frame(Runtime& rt) {
  if (!active_) return;
  // Remembering the state from before the look makes the next block run once per level, in the
  // frame the verdict arrives.
  const bool was_judged = watch_.judged();
  watch_.frame(rt);
  if (!was_judged && watch_.judged()) {
    stop_input(rt);
    judged_at_ = rt.unscaled_time();
  }
  // On the player's clock: the verdict's window may hold game time.
  const bool tail_over = watch_.judged() && rt.unscaled_time() - judged_at_ >= kTailSeconds;
  // A verdict at 62.0 s ends the recording in the first frame at or past 65.0 s. Reaching the
  // frame limit ends it too, with or without a verdict.
  if (tail_over || rec_.frames.size() >= Recording::kMaxFrames) finish(rt);
}

void LevelRecorder::finish(Runtime& rt) {
  if (!active_) return;
  // Cleared first, so a later call for the same level returns at once and files nothing twice.
  active_ = false;
  stop_input(rt);
  rec_.outcome = watch_.outcome();
  if (auto it = fingerprints_.find(rec_.scene); it != fingerprints_.end()) {
    rec_.fingerprint = it->second;
  } else if (setup_.registry) {
    try {
      // If the fingerprint throws, nothing is stored in the map, so the next recording of this
      // scene tries again; this one is kept with an empty fingerprint.
      rec_.fingerprint = fingerprints_[rec_.scene] = scene_fingerprint(*setup_.registry, setup_.content_dir, rec_.scene);
    } catch (const ContentError& e) {
      rt.log().write("Replay: no fingerprint for \"" + rec_.scene + "\": " + e.in_words());
    }
  }
  std::string error;
  if (auto file = shelf_.keep(rec_, error)) {
    last_file_ = *file;
  } else {
    rt.log().error("Replay: the recording of " + rec_.scene + " is not kept: " + error);
    last_file_.clear();
  }
  // Set even when the disk write failed, so last_of() can still offer the attempt from memory.
  last_ = std::move(rec_);
  rec_ = Recording{};
}

// The pointer leads into last_, so its contents change when the next level is finished; copy the
// recording to hold it longer.
const Recording* LevelRecorder::last_of(const std::string& scene) const { return last_ && last_->scene == scene ? &*last_ : nullptr; }

}  // namespace qv::game
