// Scene changes fade: from the menu's Play the map comes a fade-out later, through a veil that
// thickens over the menu and thins over the map; with reduced motion the change is a plain cut
// on the next frame, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/GameSession.h"
#include "platform/render/PushButton.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PreferenceStore.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

TEST(SceneFade, AChangeFadesOutAndInUnlessThePlayerAsksForReducedMotion) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  for (const bool reduced : {false, true}) {
    SessionOptions o;
    o.content_dir = std::string(QV_SOURCE_DIR) + "/content";
    o.echo_log = false;
    GameSession session(std::move(o));
    if (reduced) session.prefs().set_text("REDUCED_MOTION", "ON");
    Runtime& rt = session.runtime();
    const RenderSystem& render = add_drawing(rt);  // a window's drawing, with no window
    rt.load_scene_now("index");
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 30; ++i) rt.run_frame(dt);  // the menu's own fade-in is over
    EXPECT_EQ(render.scene_veil(rt), 0.0f);

    rt.find_path("Canvas/Play")->get_component<PushButton>()->click();
    const double asked = rt.unscaled_time();
    std::vector<float> out;
    while (rt.active_scene_name() == "index" && rt.unscaled_time() - asked < 2.0) {
      rt.run_frame(dt);
      if (rt.active_scene_name() == "index") out.push_back(render.scene_veil(rt));
    }
    ASSERT_EQ(rt.active_scene_name(), "MainLevel");
    const double waited = rt.unscaled_time() - asked;
    std::vector<float> in;
    for (int i = 0; i < 30; ++i) {
      in.push_back(render.scene_veil(rt));
      rt.run_frame(dt);
    }
    const std::string what = reduced ? "reduced motion" : "full motion";
    if (reduced) {
      EXPECT_LT(waited, 2.5 * dt) << what << ": the map comes on the next frames";
      for (float v : out) EXPECT_EQ(v, 0.0f) << what;
      for (float v : in) EXPECT_EQ(v, 0.0f) << what;
    } else {
      EXPECT_NEAR(waited, 0.2, 2.5 * dt) << what << ": the map comes a fade-out later";
      ASSERT_GE(out.size(), 6u) << what;
      EXPECT_TRUE(std::is_sorted(out.begin(), out.end())) << what << ": the veil thickens over the menu";
      EXPECT_GT(out[out.size() / 2], 0.2f) << what;
      EXPECT_GT(out.back(), 0.9f) << what;
      EXPECT_GT(in[0], 0.95f) << what << ": the map starts under the veil";
      EXPECT_TRUE(std::is_sorted(in.rbegin(), in.rend())) << what << ": and it thins";
      EXPECT_GT(in[10], 0.1f) << what << ": over a few frames, not one";
      EXPECT_EQ(in.back(), 0.0f) << what << ": until it is gone";
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
