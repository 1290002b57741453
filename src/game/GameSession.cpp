/*
 * Builds a playable session in dependency order: types, log, content, store, runtime, then the
 * systems that run on it. The systems and services borrow the store, clocks and log that the
 * session owns, so those have to outlive the runtime. The game also keeps some state in static
 * members, outside any session; the constructor resets the plain values among them but leaves the
 * current-instance references alone. To run a second session beside a live one, a ClassWideKeeper
 * must therefore be made before it, cleared, and destroyed once the second session is done.
 */
#include "game/GameSession.h"

#include <cstdlib>
#include <iostream>

#include "game/GameTypes.h"
#include "platform/core/Camera.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/HeadlessRun.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/render/RenderTypes.h"
#include "platform/skeleton/SkeletonSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "level/GameManager.h"
#include "level/LevelReport.h"
#include "services/ServiceFronts.h"
#include "menus/DontDestroy.h"
#include "services/AdManager.h"
#include "services/AdNetworkAds.h"
#include "shooting/Fire.h"
#include "shooting/HeroTargetController.h"
#include "shooting/QVNBeginnerView.h"
#include "sound/AudioManger.h"

namespace qv::game {

namespace {
// Moves the session's calendar along with the run, so "five days from now" means the same in
// every run of the same timeline.
class CalendarFollower final : public EngineSystem {
 public:
  CalendarFollower(ManualClock& clock, WallClock::time_point start) : clock_(clock), start_(start) {}
  void poll_input(Runtime& rt) override {
    // Computed from the start each time rather than added up, so rounding does not build up over
    // frames: at 90.5 seconds of unscaled time the calendar reads start plus 90.5 seconds.
    clock_.set(start_ +
               std::chrono::duration_cast<WallClock::time_point::duration>(std::chrono::duration<double>(rt.unscaled_time())));
  }

 private:
  ManualClock& clock_;
  WallClock::time_point start_;
};
// Lets the store on disk refresh its good copy once the frame's writes have settled.
class StoreUpkeep final : public EngineSystem {
 public:
  explicit StoreUpkeep(SqliteStore& store) : store_(store) {}
  void late_frame(Runtime& rt) override { store_.settle(rt.unscaled_time()); }

 private:
  SqliteStore& store_;
};
}  // namespace

// Current-instance references are not touched here; ClassWideKeeper::clear drops those as well.
void reset_class_wide_state() {
  GameManager::_no_losstime = 0;
  GameManager::_Levelname.clear();
  QVNBeginnerView::canAIM = false;
}

// The constructor fills this by position, so the order of the members must match its list. A new
// class-wide value needs a place here, in the constructor, in clear and in the destructor.
struct ClassWideKeeper::Saved {
  int losses = 0;
  std::string loss_level;
  bool aim = false;
  Ref<GameManager> level;
  Ref<AudioManger> sounds;
  Ref<DontDestroy> keeper;
  Ref<AdNetworkAds> ads;
  Ref<AdManager> ad_manager;
  Ref<Fire> archer;
  Ref<HeroTargetController> hero;
};

ClassWideKeeper::ClassWideKeeper() : saved_(std::make_unique<Saved>()) {
  *saved_ = {GameManager::_no_losstime, GameManager::_Levelname, QVNBeginnerView::canAIM, GameManager::m_instance, AudioManger::_Instance,
             DontDestroy::instance, AdNetworkAds::_Instance, AdManager::m_Instance, Fire::m_instance, HeroTargetController::m_instance};
}

// Saves nothing itself: without a keeper made earlier, the values dropped here cannot be put back.
void ClassWideKeeper::clear() {
  reset_class_wide_state();
  GameManager::m_instance = {};
  AudioManger::_Instance = {};
  DontDestroy::instance = {};
  AdNetworkAds::_Instance = {};
  AdManager::m_Instance = {};
  Fire::m_instance = {};
  HeroTargetController::m_instance = {};
}

// Overwrites whatever the other session left behind, so that session should be finished by now.
ClassWideKeeper::~ClassWideKeeper() {
  GameManager::_no_losstime = saved_->losses;
  GameManager::_Levelname = saved_->loss_level;
  QVNBeginnerView::canAIM = saved_->aim;
  GameManager::m_instance = saved_->level;
  AudioManger::_Instance = saved_->sounds;
  DontDestroy::instance = saved_->keeper;
  AdNetworkAds::_Instance = saved_->ads;
  AdManager::m_Instance = saved_->ad_manager;
  Fire::m_instance = saved_->archer;
  HeroTargetController::m_instance = saved_->hero;
}

// The order of add_system calls matters, as the timeline has to come before the engine systems.
// Options are moved from piece by piece, so each part is used before it is given away.
GameSession::GameSession(SessionOptions options) : clock_(options.calendar_start) {
  reset_class_wide_state();
  register_game_types(registry_);
  log_.set_echo(options.echo_log);
  log_.set_echo_errors(options.echo_errors);
  content_ = std::make_unique<ContentLibrary>(registry_, options.content_dir, options.fallback_dirs);
  SqliteStore* on_disk = nullptr;
  if (options.store_file) {
    // Store messages are logged as errors, so echo_errors can show them on stderr even when
    // echo_log is off. The callback uses log_, which is declared before prefs_ and so is destroyed
    // after it.
    auto store = SqliteStore::open(*options.store_file, [this](std::string_view line) { log_.error(line); });
    on_disk = store.get();
    prefs_ = std::move(store);
  } else {
    prefs_ = std::make_unique<MemoryStore>();
  }
  runtime_ = std::make_unique<Runtime>(*content_, log_);
  runtime_->set_prefs(prefs_.get());
  // StoreUpkeep keeps a plain reference to the store; prefs_ is declared before runtime_, so the
  // runtime and its systems go first.
  if (on_disk) runtime_->add_system(std::make_unique<StoreUpkeep>(*on_disk));
  if (options.for_player) {
    runtime_->set_wall_clock(&system_clock_);
  } else {
    runtime_->set_wall_clock(&clock_);
    if (options.calendar_follows_run) runtime_->add_system(std::make_unique<CalendarFollower>(clock_, options.calendar_start));
  }
  runtime_->set_screen_size(options.screen);
  if (options.timeline) {
    auto input = std::make_unique<TimelineInput>(std::move(*options.timeline));
    input->set_world_to_screen([](const Runtime& rt, Vec2 world) -> std::optional<Vec2> {
      if (const Camera* cam = Camera::main_camera(rt)) return cam->world_to_screen(world, rt.screen_size());
      return std::nullopt;
    });
    // Taken before the move below hands ownership to the runtime; it stays null when there is no
    // timeline.
    timeline_ = input.get();
    runtime_->add_system(std::move(input));
  }
  // After the timeline, so the UI routes the pointer presses the timeline made this frame.
  install_engine_systems(*runtime_, options.open_sound ? options.open_sound(log_) : nullptr);
  // Null for the memory store, in which case the service fronts get no database connection from
  // the session.
  auto* sqlite = dynamic_cast<SqliteStore*>(prefs_.get());
  WallClock& calendar = options.for_player ? static_cast<WallClock&>(system_clock_) : clock_;
  ServiceFrontsConfig fronts = options.services
                                   ? std::move(*options.services)
                                   : service_fronts_from_settings(options.content_dir, log_, calendar, sqlite ? sqlite->handle() : nullptr);
  // Only gaps are filled, so a clock or connection supplied in options.services is kept.
  if (!fronts.clock) fronts.clock = &calendar;
  if (!fronts.db && sqlite) fronts.db = sqlite->handle();
  if (options.for_player) {
    // A player sees a reminder that fell due while the game was closed on the desktop, or as
    // one line on stderr where no notification service answers.
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is unset, and a string must not be built from null.
    fronts.presenter = std::make_unique<DesktopNotifier>(std::cerr, path ? path : "", options.content_dir / "icons");
  }
  install_service_fronts(*runtime_, std::move(fronts), timeline_);
}

// Defaulted here and not in the header, where PreferenceStore is only declared and unique_ptr
// could not delete it.
GameSession::~GameSession() = default;

nlohmann::json GameSession::report() const {
  nlohmann::json out = build_report(*runtime_);
  out["store"] = prefs_->to_json();
  out["level"] = level_report(*runtime_);
  return out;
}

}  // namespace qv::game
