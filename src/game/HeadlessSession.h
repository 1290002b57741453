#pragma once
// Everything one headless run of the game needs, wired together: the type table, the content
// library, the log, a preference store, the runtime and its headless systems. The runner, the
// screenshot tool and tests build one of these.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/InputTimeline.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv {
class PreferenceStore;
}

namespace qv::game {

struct SessionOptions {
  std::filesystem::path content_dir;
  std::filesystem::path generated_dir = QV_GENERATED_DIR;  // the clips the build rendered from recipes
  std::optional<std::filesystem::path> store_file;  // none: a fresh store in memory
  bool echo_log = true;
  // Real errors (the store failing) reach stderr even when the log does not.
  bool echo_errors = false;
  Vec2 screen{1920.0f, 1080.0f};
  std::optional<InputTimeline> timeline;
  // A player's session: the sound device, the calendar of this machine. Headless sessions
  // record sounds silently and follow a fixed calendar, so their reports repeat exactly.
  bool for_player = false;
};

class HeadlessSession {
 public:
  explicit HeadlessSession(SessionOptions options);
  ~HeadlessSession();

  Runtime& runtime() { return *runtime_; }
  DebugLog& log() { return log_; }
  PreferenceStore& prefs() { return *prefs_; }
  ContentLibrary& content() { return *content_; }
  TimelineInput* timeline() { return timeline_; }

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

}  // namespace qv::game
