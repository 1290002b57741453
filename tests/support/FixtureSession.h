#pragma once
// The session options the test fixtures share: the test's own content folder, falling back to
// the shipped content and the rendered clips, a quiet log and a calendar that stands still on
// 1 March 2026 until the test moves it.

#include <chrono>
#include <string>

#include "game/GameSession.h"
#include "support/TempContent.h"

namespace qv::test {

inline game::SessionOptions fixture_session_options(const TempContent& content) {
  game::SessionOptions so;
  so.content_dir = content.dir();
  so.fallback_dirs = {std::string(QV_SOURCE_DIR) + "/content", QV_GENERATED_DIR};
  so.echo_log = false;
  so.calendar_start = WallClock::time_point{std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}};
  so.calendar_follows_run = false;
  return so;
}

}  // namespace qv::test
