#pragma once
// Everything one run of the game needs, wired together: the type table, the content library,
// the log, a preference store, the runtime with its engine systems and the service fronts. The
// window, the headless runner, the screenshot tool and every test fixture build one of these,
// so they all play the same stack.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/InputTimeline.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "services/ServiceFronts.h"

namespace qv {
class PreferenceStore;
}

namespace qv::game {

// A fixed calendar start, so reports that mention dates are the same on every run.
inline constexpr auto kSessionEpoch = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};

struct SessionOptions {
  std::filesystem::path content_dir;
  // Searched after content_dir for files it does not hold; by default the clips the build
  // renders from recipes.
  std::vector<std::filesystem::path> fallback_dirs{QV_GENERATED_DIR};
  std::optional<std::filesystem::path> store_file;  // none: a fresh store in memory
  bool echo_log = true;
  // Real errors (the store failing) reach stderr even when the log does not.
  bool echo_errors = false;
  Vec2 screen{1920.0f, 1080.0f};
  std::optional<InputTimeline> timeline;
  // A player's session: the calendar of this machine. Other sessions follow a calendar of their
  // own, so their reports repeat exactly.
  bool for_player = false;
  // Opens where the sounds play (the window's program passes the sound device); none: they are
  // recorded silently.
  std::function<std::unique_ptr<AudioBackend>(DebugLog&)> open_sound;
  // Where that calendar starts, and whether it moves with the run (a test may hold it still
  // and move it by hand through clock()).
  WallClock::time_point calendar_start{kSessionEpoch};
  bool calendar_follows_run = true;
  // How the ads, reminders and analytics are set up; none: from the build's settings and the
  // content folder. The session fills in its clock and the store's connection where left empty.
  std::optional<ServiceFrontsConfig> services;
};

class GameSession {
 public:
  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Runtime& runtime() { return *runtime_; }
  const Runtime& runtime() const { return *runtime_; }
  DebugLog& log() { return log_; }
  const DebugLog& log() const { return log_; }
  PreferenceStore& prefs() { return *prefs_; }
  ContentLibrary& content() { return *content_; }
  TypeRegistry& registry() { return registry_; }
  TimelineInput* timeline() { return timeline_; }
  // The calendar of a session that is not a player's.
  ManualClock& clock() { return clock_; }

  // The report of the run so far, with the store's section.
  nlohmann::json report() const;

 private:
  TypeRegistry registry_;
  DebugLog log_;
  std::unique_ptr<ContentLibrary> content_;
  std::unique_ptr<PreferenceStore> prefs_;
  ManualClock clock_;
  SystemClock system_clock_;
  std::unique_ptr<Runtime> runtime_;
  TimelineInput* timeline_ = nullptr;
};

// The game's few class-wide values (the level controller's loss count and last level, the
// aim's shot gate) back to how a fresh start of the game finds them. Every session does this as
// it starts, so one session's play never leaks into the next one in the same process.
void reset_class_wide_state();

// Every class-wide value and current-instance reference of the game, kept while another session
// runs in the same process (a replay over the player's held game) and put back after it.
class ClassWideKeeper {
 public:
  ClassWideKeeper();
  ~ClassWideKeeper();
  ClassWideKeeper(const ClassWideKeeper&) = delete;
  ClassWideKeeper& operator=(const ClassWideKeeper&) = delete;
  // As a fresh start of the game finds them, current instances included: a session that runs
  // beside another must not reach the other's objects.
  static void clear();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace qv::game
