#include <gtest/gtest.h>

#include "game/HeadlessSession.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/TextLabel.h"
#include "services/AdOverlayView.h"

namespace qv::game {
namespace {

// Five arrows into the floor of the first level: it is lost, and an interstitial comes up.
InputTimeline losing_then(const std::string& more) {
  std::string events;
  for (int i = 0; i < 5; ++i) {
    const std::string t = std::to_string(6 + 6 * i);
    events += (i ? ", " : "") + std::string(R"({"t": )") + t + R"(, "pointer": "down", "world": [-2, -4.5]}, {"t": )" + t +
              R"(.1, "pointer": "up"})";
  }
  return InputTimeline::parse(nlohmann::json::parse(R"({"events": [)" + events + more + "]}"), "test", {"ad"});
}

TEST(AdOverlayView, TheAdOnScreenIsDrawnOverTheLevelUntilItIsClosed) {
  SessionOptions so;
  so.content_dir = QV_SOURCE_DIR "/content";
  so.echo_log = false;
  so.timeline = losing_then(R"(, {"t": 40, "ad": "close"})");
  HeadlessSession session(std::move(so));
  Runtime& rt = session.runtime();
  rt.load_scene_now("Level1");
  run_for(rt, 39.0, 1.0 / 60.0);
  SceneObject* overlay = rt.find("AdOverlay");
  ASSERT_NE(overlay, nullptr) << "the interstitial after the loss is on screen";
  const auto* title = overlay->find_descendant("Title")->get_component<TextLabel>();
  EXPECT_FALSE(title->text.empty());
  EXPECT_EQ(overlay->find_descendant("Status")->get_component<TextLabel>()->text, "Tap to close");
  EXPECT_EQ(rt.time_scale(), 0.0f) << "the game is held while the ad covers it";
  run_for(rt, 41.0, 1.0 / 60.0);
  EXPECT_EQ(rt.find("AdOverlay"), nullptr);
  EXPECT_EQ(rt.time_scale(), 1.0f);
}

TEST(AdOverlayView, TheStatusLineSaysWhatClosingDoes) {
  struct Case {
    bool rewarded, finished, close_available;
    double left;
    const char* line;
  };
  for (const Case& c : {Case{false, false, false, 7.2, "Ad - 8 s"}, Case{false, false, true, 3.0, "Tap to close"},
                        Case{true, false, true, 11.5, "Reward in 12 s  (Back closes it without the reward)"},
                        Case{true, true, true, 0.0, "Reward earned! Tap to close"}})
    EXPECT_EQ(AdOverlayView::status_line(c.rewarded, c.finished, c.close_available, c.left), c.line);
}

}  // namespace
}  // namespace qv::game
