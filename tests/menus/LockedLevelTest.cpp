// A tap on a locked level on the shipped map is answered: the button shakes and comes back to its
// place, the locked thud sounds once, and nothing opens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"
#include "platform/store/PreferenceStore.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

TEST(LockedLevel, ATapShakesTheButtonAndThudsOnce) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  // Level2's button, 124 units right of Level1's, at 1920x1080 (one pixel per canvas unit).
  const Vec2 at{960.0f - 5.5f * 124.0f, 540.0f + 330.0f};
  SessionOptions o;
  o.content_dir = std::string(QV_SOURCE_DIR) + "/content";
  o.echo_log = false;
  o.timeline = InputTimeline::parse(nlohmann::json::parse(R"({"events": [{"t": 1.0, "pointer": "down", "screen": [)" +
                                                          std::to_string(at.x) + ", " + std::to_string(at.y) +
                                                          R"(]}, {"t": 1.1, "pointer": "up"}]})"),
                                    "locked tap");
  GameSession session(std::move(o));
  session.prefs().set_text("SOUND", "ON");
  Runtime& rt = session.runtime();
  rt.load_scene_now("MainLevel");
  run_for(rt, 0.9, 1.0 / 60.0);
  const Vec2 rest = rt.find_path("Canvas/Level2")->local_position();
  run_for(rt, 1.06, 1.0 / 60.0);
  EXPECT_GT(std::fabs(rt.find_path("Canvas/Level2")->local_position().x - rest.x), 1.0f) << "it shakes";
  run_for(rt, 2.0, 1.0 / 60.0);
  EXPECT_FLOAT_EQ(rt.find_path("Canvas/Level2")->local_position().x, rest.x) << "and comes back";
  const nlohmann::json report = session.report();
  int thuds = 0;
  for (const auto& s : report["sounds"]) thuds += s.value("clip", "") == "locked";
  EXPECT_EQ(thuds, 1);
  EXPECT_EQ(rt.active_scene_name(), "MainLevel");
  EXPECT_FALSE(rt.scene_load_pending());
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
