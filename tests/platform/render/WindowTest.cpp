// The window's remembered size, and the loop on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/FocusPause.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneKit.h"
#include "platform/render/WindowMemory.h"

namespace qv {
namespace {

using testing::TempContent;
using testing::World;

// Every row overwrites the same file, and one bad field discards the good ones too: width 20 with
// height 900 loads as 1280 by 720, not 1280 by 900. A missing "fullscreen" is no damage and reads
// as false.
TEST(WindowMemory, DamagedFilesGiveTheDefaultsAndSayWhy) {
  TempContent dir;
  struct Case {
    const char* text;
    int width, height;
    bool fullscreen;
    const char* message;  // "" when the file is fine
  };
  const Case cases[] = {
      {R"({"width": 1600, "height": 900, "fullscreen": true})", 1600, 900, true, ""},
      {R"({"width": 1600, "height": 900})", 1600, 900, false, ""},
      {"{\"width\": 16", 1280, 720, false, "not valid JSON"},
      {"[1600, 900]", 1280, 720, false, "expected an object"},
      {R"({"height": 900})", 1280, 720, false, "no \"width\""},
      {R"({"width": 20, "height": 900})", 1280, 720, false, "\"width\" must be a whole number of pixels from 320"},
      {R"({"width": 1600.5, "height": 900})", 1280, 720, false, "\"width\" must be"},
      {R"({"width": 1600, "height": 900, "fullscreen": "yes"})", 1280, 720, false, "\"fullscreen\" must be true or false"},
  };
  for (const Case& c : cases) {
    dir.write("window.json", c.text);
    std::string message;
    const WindowPlacement p = WindowMemory::load(dir.root() / "window.json", message);
    EXPECT_EQ(p.width, c.width) << c.text;
    EXPECT_EQ(p.height, c.height) << c.text;
    EXPECT_EQ(p.fullscreen, c.fullscreen) << c.text;
    // An empty expected text means a clean load, which must leave the message empty. Otherwise the
    // message has to name both the file and the problem.
    if (*c.message) {
      EXPECT_NE(message.find("window.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " -> " << message;
    } else {
      EXPECT_EQ(message, "") << c.text;
    }
  }
  // A file that isn't there is the normal first run, so it gives the defaults without a complaint.
  std::string message;
  EXPECT_EQ(WindowMemory::load(dir.root() / "absent.json", message).width, 1280);
  EXPECT_EQ(message, "");
}

TEST(WindowMemory, SavesAndReadsBack) {
  TempContent dir;
  // The test never makes these two nested folders, so save has to create them itself.
  const auto file = dir.root() / "config" / "quivorn" / "window.json";
  std::string message;
  ASSERT_TRUE(WindowMemory::save(file, {1024, 600, true}, message)) << message;
  const WindowPlacement p = WindowMemory::load(file, message);
  EXPECT_EQ(p.width, 1024);
  EXPECT_EQ(p.height, 600);
  EXPECT_TRUE(p.fullscreen);
  // No temporary file may stay behind next to the finished one.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(WindowMemory, FollowsTheUsersConfigFolder) {
  setenv("XDG_CONFIG_HOME", "/tmp/qv-config", 1);
  EXPECT_EQ(WindowMemory::default_file(), std::filesystem::path("/tmp/qv-config/quivorn/window.json"));
  // A relative path in this variable counts as unset, so the lookup falls back to .config under
  // HOME.
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(WindowMemory::default_file(), std::filesystem::path("/home/player/.config/quivorn/window.json"));
  unsetenv("XDG_CONFIG_HOME");
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this when its video part starts, so it has to be set before a test calls
    // run_window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    content.scene("Test", {{{"name", "Camera"}, {"components", {{{"type", "Camera"}}}}}});
    world = std::make_unique<World>(content.root(), register_render_types, install_render_systems);
    world->rt().load_scene_now("Test");
  }
  // Declared before world, so world is destroyed first, while its content root still exists.
  TempContent content;
  std::unique_ptr<World> world;
};

// One FocusPause goes through all the steps, so each row depends on the rows before it. A repeated
// call must report false and change nothing: if the second loss stored the current scale of 0, the
// next gain would give back 0 instead of 0.5.
TEST_F(Window, LosingFocusHoldsTimeAndGivesBackTheScale) {
  Runtime& rt = world->rt();
  struct Step {
    const char* what;
    std::function<bool(FocusPause&)> act;
    bool acted;
    float scale;
  };
  FocusPause pause;
  // Not 1, so that a gain which merely reset the scale to normal would be noticed.
  rt.set_time_scale(0.5f);
  const Step steps[] = {
      {"lost", [&](FocusPause& p) { return p.focus_lost(rt); }, true, 0.0f},
      {"lost again", [&](FocusPause& p) { return p.focus_lost(rt); }, false, 0.0f},
      {"gained", [&](FocusPause& p) { return p.focus_gained(rt); }, true, 0.5f},
      {"gained again", [&](FocusPause& p) { return p.focus_gained(rt); }, false, 0.5f},
      {"lost once more", [&](FocusPause& p) { return p.focus_lost(rt); }, true, 0.0f},
      {"the game sets its own scale", [&](FocusPause&) { rt.set_time_scale(2.0f); return false; }, false, 2.0f},
      {"gained: the game's scale stays", [&](FocusPause& p) { return p.focus_gained(rt); }, true, 2.0f},
  };
  // In the last row focus_gained still returns true, because it ends a pause, but it leaves the
  // 2.0 that the game set meanwhile instead of putting back 0.5.
  for (const Step& s : steps) {
    EXPECT_EQ(s.act(pause), s.acted) << s.what;
    EXPECT_FLOAT_EQ(rt.time_scale(), s.scale) << s.what;
  }
}

TEST_F(Window, RunsFramesAndRemembersItsSize) {
  WindowOptions o;
  o.settings_file = content.root() / "window.json";
  // The size differs from the 1280 by 720 defaults, so the checks below can only pass if the file
  // was read.
  content.write("window.json", R"({"width": 800, "height": 450})");
  // Nobody closes the window here, so the frame limit is what ends the loop.
  o.max_frames = 3;
  o.allow_offscreen_driver = true;
  o.vsync = false;
  ASSERT_EQ(run_window(world->rt(), o), 0);
  EXPECT_EQ(world->rt().frame_count(), 3u);
  EXPECT_EQ(world->rt().screen_size(), Vec2(800, 450));  // the drawable size reached the runtime
  EXPECT_EQ(world->rt().system<RenderSystem>()->stats().frames, 3u);
  EXPECT_EQ(world->rt().system<RenderSystem>()->target(), nullptr);  // let go of the closed window
  std::string message;
  EXPECT_EQ(WindowMemory::load(o.settings_file, message).width, 800);
}

TEST_F(Window, StopsWhenTheGameAsksToQuit) {
  WindowOptions o;
  o.settings_file = "-";
  o.allow_offscreen_driver = true;
  // Only a backstop: if the quit request were ignored, the test would still end, with 100 frames
  // instead of 2.
  o.max_frames = 100;
  o.quit_requested = [](const Runtime& rt) { return rt.frame_count() >= 2; };
  ASSERT_EQ(run_window(world->rt(), o), 0);
  EXPECT_EQ(world->rt().frame_count(), 2u);
}

// The dummy driver is in use but allow_offscreen_driver keeps its default, so run_window must give
// up with code 3 before the first frame.
TEST_F(Window, WithoutAScreenItSaysHowToPlayHeadless) {
  WindowOptions o;
  o.settings_file = "-";
  ::testing::internal::CaptureStderr();
  // EXPECT and not ASSERT, since leaving the test here would skip the call that ends the capture.
  EXPECT_EQ(run_window(world->rt(), o), 3);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  EXPECT_NE(said.find("./quivorn sim"), std::string::npos) << said;
  EXPECT_NE(said.find("./quivorn screenshot"), std::string::npos) << said;
  EXPECT_EQ(world->rt().frame_count(), 0u);
}

}  // namespace
}  // namespace qv
