// The settings panel's desktop rows on the shipped menu: each switch and volume step is stored
// at once and takes effect at once; odd stored values are read safely; reduced motion stills
// the map's shake.
#include <gtest/gtest.h>

#include "game/GameSession.h"
#include "objects/ShakeBehavior.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/DisplayMode.h"
#include "platform/render/PushButton.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiPicture.h"
#include "platform/store/PreferenceStore.h"

namespace qv::game {
namespace {

// Checks the settings panel by clicking its buttons in a full game session, then comparing the
// stored preference, the row's picture or text, and the display or audio system behind it. Menu
// loads the index scene and opens the panel, and a test may plant stored values before that load.
// Changes need a frame to show, so a frame runs between a change and the reading of a row. The
// last test skips the panel and runs Level4 directly, where the shake lives.
struct Menu {
  explicit Menu(const std::function<void(PreferenceStore&)>& stored = nullptr) {
    SessionOptions so;
    so.content_dir = std::string(QV_SOURCE_DIR) + "/content";
    so.echo_log = false;
    session = std::make_unique<GameSession>(std::move(so));
    // Has to run before the scene loads, so that whatever the menu reads at its start already
    // finds these values.
    if (stored) stored(session->prefs());
    rt().load_scene_now("index");
    rt().run_frame(0.02);
    rt().find_path("Canvas/Settings")->set_active(true);
    rt().run_frame(0.02);
  }
  Runtime& rt() { return session->runtime(); }
  PreferenceStore& prefs() { return session->prefs(); }
  void press(const std::string& name, int times = 1) {
    // All the clicks land before the one frame below, so repeated presses must add up without a
    // frame between them.
    for (int i = 0; i < times; ++i) rt().find_path("Canvas/Settings/Window/" + name)->get_component<PushButton>()->click();
    rt().run_frame(0.02);
  }
  std::string shows(const std::string& name) {
    SceneObject* o = rt().find_path("Canvas/Settings/Window/" + name);
    // A volume row is read as its text and a switch as its sprite path, so the name must belong to
    // a child with one of the two.
    if (auto* label = o->get_component<TextLabel>()) return label->text;
    return o->get_component<UiPicture>()->sprite.path;
  }
  std::unique_ptr<GameSession> session;
};

TEST(DesktopSettings, SwitchesStartOffAreStoredAndTakeEffect) {
  Menu m;
  for (const char* name : {"Fullscreen", "ReducedMotion", "AimGuide"}) EXPECT_EQ(m.shows(name), "art/ui/toggle_off.svg") << name;
  EXPECT_FALSE(m.prefs().has_key("AIM_GUIDE")) << "the aim guide stays off until switched on";
  struct Case {
    const char* button;
    const char* key;
  };
  // The second press must store the text "OFF", not just drop the key.
  for (const Case& c : {Case{"Fullscreen", "FULLSCREEN"}, Case{"ReducedMotion", "REDUCED_MOTION"}, Case{"AimGuide", "AIM_GUIDE"}}) {
    m.press(c.button);
    EXPECT_EQ(m.prefs().get_text(c.key), "ON") << c.button;
    EXPECT_EQ(m.shows(c.button), "art/ui/toggle_on.svg") << c.button;
    m.press(c.button);
    EXPECT_EQ(m.prefs().get_text(c.key), "OFF") << c.button;
    EXPECT_EQ(m.shows(c.button), "art/ui/toggle_off.svg") << c.button;
  }
  m.press("Fullscreen");
  auto* display = m.rt().system<DisplayMode>();
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->fullscreen());
  // Compared with a filled optional, so a missing request fails just as a request to leave
  // fullscreen would.
  EXPECT_EQ(display->take_request(), std::optional<bool>(true)) << "the window is asked to fill the screen";
  // The player leaves fullscreen with F11: the switch follows the window.
  display->set_fullscreen(false);
  m.rt().run_frame(0.02);
  EXPECT_EQ(m.shows("Fullscreen"), "art/ui/toggle_off.svg");
}

TEST(DesktopSettings, VolumesStepByTenWithinTheirEndsAndReachTheSound) {
  Menu m;
  auto* audio = m.rt().system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(m.shows("EffectsVolume"), "100%");
  m.press("EffectsVolumeLouder");
  EXPECT_EQ(m.prefs().get_int("SFX_VOLUME"), 100) << "full is the top";
  // Three steps of ten take 100 to 70, which the audio system holds as the fraction 0.7.
  m.press("EffectsVolumeSofter", 3);
  EXPECT_EQ(m.prefs().get_int("SFX_VOLUME"), 70);
  EXPECT_EQ(m.shows("EffectsVolume"), "70%");
  EXPECT_FLOAT_EQ(audio->effects_volume(), 0.7f);
  // Twelve steps of ten are 120, more than the whole range, so the volume has to stop at 0 from
  // wherever it started.
  m.press("MusicVolumeSofter", 12);
  EXPECT_EQ(m.prefs().get_int("MUSIC_VOLUME"), 0) << "silence is the bottom";
  EXPECT_FLOAT_EQ(audio->music_volume(), 0.0f);
  EXPECT_FLOAT_EQ(audio->effects_volume(), 0.7f) << "each volume on its own";
}

TEST(DesktopSettings, StoredValuesOfTheWrongKindOrRangeAreReadSafely) {
  struct Case {
    const char* what;
    std::function<void(PreferenceStore&)> stored;
    const char* shown;
    // The stored value after one press of Softer. A value out of range is pulled in before the
    // step: 250 counts as 100 and gives 90, not 240.
    int after_softer;
  };
  const Case cases[] = {
      {"a text", [](PreferenceStore& p) { p.set_text("SFX_VOLUME", "loud"); }, "100%", 90},
      {"above the top", [](PreferenceStore& p) { p.set_int("SFX_VOLUME", 250); }, "100%", 90},
      {"below the bottom", [](PreferenceStore& p) { p.set_int("SFX_VOLUME", -5); }, "0%", 0},
      {"between steps", [](PreferenceStore& p) { p.set_int("SFX_VOLUME", 55); }, "55%", 50},
  };
  for (const Case& c : cases) {
    Menu m(c.stored);
    EXPECT_EQ(m.shows("EffectsVolume"), c.shown) << c.what;
    m.press("EffectsVolumeSofter");
    EXPECT_EQ(m.prefs().get_int("SFX_VOLUME"), c.after_softer) << c.what;
  }
  Menu between([](PreferenceStore& p) {
    p.set_int("SFX_VOLUME", 55);
    p.set_text("REDUCED_MOTION", "yes");
  });
  // A value between steps moves to the next multiple of ten in the direction pressed: 55 goes up
  // to 60 here and down to 50 in the table above, never to 65 or 45.
  between.press("EffectsVolumeLouder");
  EXPECT_EQ(between.prefs().get_int("SFX_VOLUME"), 60);
  EXPECT_EQ(between.shows("ReducedMotion"), "art/ui/toggle_off.svg") << "only exactly \"ON\" is on";
}

TEST(DesktopSettings, ReducedMotionStillsTheMapShake) {
  // The run with full motion proves that the trigger starts a shake at all; without it the reduced
  // run could pass for the wrong reason.
  for (const bool reduced : {false, true}) {
    SessionOptions so;
    so.content_dir = std::string(QV_SOURCE_DIR) + "/content";
    so.echo_log = false;
    GameSession session(std::move(so));
    if (reduced) session.prefs().set_text("REDUCED_MOTION", "ON");
    Runtime& rt = session.runtime();
    rt.load_scene_now("Level4");
    rt.run_frame(0.02);
    auto* shake = rt.find("Map")->get_component<ShakeBehavior>();
    ASSERT_NE(shake, nullptr);
    shake->TriggerShake();
    EXPECT_EQ(shake->shake_duration() > 0.0f, !reduced) << (reduced ? "reduced motion" : "full motion");
  }
}

}  // namespace
}  // namespace qv::game
