/*
 * Tests the ad overlay at two levels. The first test runs a whole session on the game's content,
 * lets a scripted timeline click, watch and close a rewarded ad, and looks at the overlay, the
 * time scale and the coins between those events. The second calls the function that words the
 * status line directly, without a session, for combinations of ad state and input device.
 */
#include <gtest/gtest.h>

#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"
#include "platform/store/PreferenceStore.h"
#include "platform/render/TextLabel.h"
#include "services/AdOverlayView.h"

namespace qv::game {
namespace {

// The checks fall between the scripted events: at 3 s the ad is open, at 4.5 s it has been watched
// but not closed, and at 5.5 s it is gone.
TEST(AdOverlayView, TheAdOnScreenIsDrawnOverTheSceneUntilItIsClosed) {
  // On the map, the "+20" button shows a rewarded ad; it is watched to the end, then closed.
  SessionOptions so;
  so.content_dir = QV_SOURCE_DIR "/content";
  so.echo_log = false;
  so.timeline = InputTimeline::parse(nlohmann::json::parse(R"({"events": [
      {"t": 2, "click": "Canvas/FreeLaddoos"}, {"t": 4, "ad": "watch"}, {"t": 5, "ad": "close"}]})"),
                                     "test", {"ad"});
  GameSession session(std::move(so));
  Runtime& rt = session.runtime();
  rt.load_scene_now("MainLevel");
  run_for(rt, 3.0, 1.0 / 60.0);
  SceneObject* overlay = rt.find("AdOverlay");
  ASSERT_NE(overlay, nullptr) << "the rewarded ad is on screen";
  EXPECT_FALSE(overlay->find_descendant("Title")->get_component<TextLabel>()->text.empty());
  // Finds the overlay anew on each call, and must only be called while an ad is on screen, since
  // the lookup gives null afterwards.
  auto status = [&] { return rt.find("AdOverlay")->find_descendant("Status")->get_component<TextLabel>()->text; };
  EXPECT_NE(status().find("Reward in"), std::string::npos) << status();
  EXPECT_EQ(rt.time_scale(), 0.0f) << "the game is held while the ad covers it";
  // Read before the ad is watched to its end, so the final check holds for any starting balance.
  const int coins = session.prefs().get_int("Coins");
  run_for(rt, 4.5, 1.0 / 60.0);
  EXPECT_EQ(status(), "Reward earned! Tap to close");
  run_for(rt, 5.5, 1.0 / 60.0);
  EXPECT_EQ(rt.find("AdOverlay"), nullptr);
  EXPECT_EQ(rt.time_scale(), 1.0f);
  EXPECT_EQ(session.prefs().get_int("Coins"), coins + 20);
}

TEST(AdOverlayView, TheStatusLineSaysWhatClosingDoesInTheWordsOfTheDeviceLastUsed) {
  struct Case {
    bool rewarded, finished, close_available;
    double left;
    InputDevice device;
    const char* line;
  };
  const auto mouse = InputDevice::pointer, keys = InputDevice::keyboard, pad = InputDevice::gamepad;
  // Seconds are rounded up: 7.2 shows as 8 and 11.5 as 12, while 2.0 stays 2. An interstitial that
  // may be closed drops its countdown, but an unfinished rewarded ad keeps it and adds how to
  // leave without the reward.
  for (const Case& c : {Case{false, false, false, 7.2, mouse, "Ad - 8 s"}, Case{false, false, true, 3.0, mouse, "Tap to close"},
                        Case{true, false, true, 11.5, mouse, "Reward in 12 s  (Back closes it without the reward)"},
                        Case{true, true, true, 0.0, mouse, "Reward earned! Tap to close"},
                        Case{false, false, true, 3.0, keys, "Press Enter to close"},
                        Case{true, false, true, 11.5, keys, "Reward in 12 s  (Esc closes it without the reward)"},
                        Case{false, false, true, 3.0, pad, "Press A to close"},
                        Case{true, false, true, 2.0, pad, "Reward in 2 s  (B closes it without the reward)"}})
    EXPECT_EQ(AdOverlayView::status_line(c.rewarded, c.finished, c.close_available, c.left, c.device), c.line);
}

}  // namespace
}  // namespace qv::game
