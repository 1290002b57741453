#include "game/HeadlessSession.h"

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
#include "level/LevelReport.h"
#include "services/ServiceFronts.h"

namespace qv::game {

namespace {
// A fixed calendar start, so reports that mention dates are the same on every run.
constexpr auto kSessionEpoch = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};

// Moves the session's calendar along with the run, so "five days from now" means the same in
// every run of the same timeline.
class CalendarFollower final : public EngineSystem {
 public:
  explicit CalendarFollower(ManualClock& clock) : clock_(clock) {}
  void poll_input(Runtime& rt) override {
    clock_.set(WallClock::time_point{kSessionEpoch} +
               std::chrono::duration_cast<WallClock::time_point::duration>(std::chrono::duration<double>(rt.unscaled_time())));
  }

 private:
  ManualClock& clock_;
};
}  // namespace

HeadlessSession::HeadlessSession(SessionOptions options) : clock_(WallClock::time_point{kSessionEpoch}) {
  register_game_types(registry_);
  log_.set_echo(options.echo_log);
  log_.set_echo_errors(options.echo_errors);
  content_ = std::make_unique<ContentLibrary>(registry_, options.content_dir, std::vector<std::filesystem::path>{options.generated_dir});
  if (options.store_file) {
    prefs_ = SqliteStore::open(*options.store_file, [this](std::string_view line) { log_.error(line); });
  } else {
    prefs_ = std::make_unique<MemoryStore>();
  }
  runtime_ = std::make_unique<Runtime>(*content_, log_);
  runtime_->set_prefs(prefs_.get());
  if (options.for_player) {
    runtime_->set_wall_clock(&system_clock_);
  } else {
    runtime_->set_wall_clock(&clock_);
    runtime_->add_system(std::make_unique<CalendarFollower>(clock_));
  }
  runtime_->set_screen_size(options.screen);
  if (options.timeline) {
    auto input = std::make_unique<TimelineInput>(std::move(*options.timeline));
    input->set_world_to_screen([](const Runtime& rt, Vec2 world) -> std::optional<Vec2> {
      if (const Camera* cam = Camera::main_camera(rt)) return cam->world_to_screen(world, rt.screen_size());
      return std::nullopt;
    });
    timeline_ = input.get();
    runtime_->add_system(std::move(input));
  }
  // After the timeline, so the UI routes the pointer presses the timeline made this frame.
  install_engine_systems(*runtime_, options.for_player);
  auto* sqlite = dynamic_cast<SqliteStore*>(prefs_.get());
  auto fronts = service_fronts_from_settings(options.content_dir, log_,
                                             options.for_player ? static_cast<WallClock&>(system_clock_) : clock_,
                                             sqlite ? sqlite->handle() : nullptr);
  if (options.for_player) {
    // A player sees a reminder that fell due while the game was closed on the desktop, or as
    // one line on stderr where no notification service answers.
    const char* path = std::getenv("PATH");
    fronts.presenter = std::make_unique<DesktopNotifier>(std::cerr, path ? path : "", options.content_dir / "icons");
  }
  install_service_fronts(*runtime_, std::move(fronts), timeline_);
}

HeadlessSession::~HeadlessSession() = default;

nlohmann::json HeadlessSession::report() const {
  nlohmann::json out = build_report(*runtime_);
  out["store"] = prefs_->to_json();
  out["level"] = level_report(*runtime_);
  return out;
}

}  // namespace qv::game
