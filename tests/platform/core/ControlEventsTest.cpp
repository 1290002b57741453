// Keys and gamepads as the game sees them: the input state's held / went down / went up, the
// back key they stand for, the device used last, and the input timeline's key and pad events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/ContentError.h"
#include "platform/core/InputTimeline.h"
#include "Recorder.h"
#include "support/TempContent.h"

namespace qv::test {
namespace {

using nlohmann::json;

// begin_frame is what separates the frames: it drops the went-down and went-up marks but keeps
// held controls, so each block below starts with it and then sees just the changes made after it.
TEST(ControlState, PressesHoldAndLetGoOncePerChange) {
  InputState in;
  in.begin_frame();
  in.key(Key::up, true);
  in.key(Key::up, true);  // a second down while held is no new press
  EXPECT_TRUE(in.key_held(Key::up));
  EXPECT_TRUE(in.key_went_down(Key::up));
  EXPECT_EQ(in.last_device(), InputDevice::keyboard);
  in.begin_frame();
  EXPECT_TRUE(in.key_held(Key::up));
  EXPECT_FALSE(in.key_went_down(Key::up)) << "went-down lasts one frame";
  // The release is reported at once, in the frame it arrives in, with no further begin_frame
  // needed.
  in.key(Key::up, false);
  EXPECT_TRUE(in.key_went_up(Key::up));
  EXPECT_FALSE(in.key_held(Key::up));

  // Down and up in one frame: a quick press that is seen, though nothing is held after it.
  in.begin_frame();
  in.pad_button(PadButton::a, true);
  in.pad_button(PadButton::a, false);
  EXPECT_TRUE(in.pad_went_down(PadButton::a));
  EXPECT_TRUE(in.pad_went_up(PadButton::a));
  EXPECT_FALSE(in.pad_held(PadButton::a));
  EXPECT_EQ(in.last_device(), InputDevice::gamepad);

  // Letting go of everything (focus lost, pad unplugged) releases held controls and sticks.
  in.begin_frame();
  in.key(Key::shift, true);
  // The stick is first put far off centre, so the exact 0.0f below has to come from
  // release_controls and not from an axis that was at rest anyway.
  in.pad_axis(PadAxis::leftx, 0.9f);
  in.release_controls();
  EXPECT_FALSE(in.key_held(Key::shift));
  // A forced release leaves the same went-up mark as a real one, so game code that ends an action
  // on key_went_up still gets its signal.
  EXPECT_TRUE(in.key_went_up(Key::shift));
  EXPECT_EQ(in.pad_axis(PadAxis::leftx), 0.0f);
}

TEST(ControlState, EscapeAndPadBAreTheBackKeyAndTheLastDeviceFollowsTheHands) {
  // One action on a fresh InputState, with the expected back_pressed and last_device. A fresh
  // state reports the pointer, so a row that expects the pointer shows that its action did not
  // change the device.
  struct Case {
    const char* what;
    std::function<void(InputState&)> act;
    bool back;
    InputDevice device;
  };
  // The stick rows work as a pair: 0.2 stays inside the dead zone and leaves the device alone,
  // while -0.8 counts as use, so it is the size of the push that matters and not its sign. In the
  // last row the caller names the device itself, so a pointer press can count as the gamepad.
  const Case cases[] = {
      {"escape", [](InputState& in) { in.key(Key::escape, true); }, true, InputDevice::keyboard},
      {"pad b", [](InputState& in) { in.pad_button(PadButton::b, true); }, true, InputDevice::gamepad},
      {"space", [](InputState& in) { in.key(Key::space, true); }, false, InputDevice::keyboard},
      {"a stick nudged inside the dead zone", [](InputState& in) { in.pad_axis(PadAxis::leftx, 0.2f); }, false, InputDevice::pointer},
      {"a stick pushed", [](InputState& in) { in.pad_axis(PadAxis::lefty, -0.8f); }, false, InputDevice::gamepad},
      {"a stick reading NaN", [](InputState& in) { in.pad_axis(PadAxis::lefty, std::nanf("")); }, false, InputDevice::pointer},
      {"the game's own aim pointer", [](InputState& in) { in.press({5, 5}, 0, InputDevice::gamepad); }, false, InputDevice::gamepad},
  };
  for (const Case& c : cases) {
    InputState in;
    in.begin_frame();
    c.act(in);
    EXPECT_EQ(in.back_pressed(), c.back) << c.what;
    EXPECT_EQ(in.last_device(), c.device) << c.what;
    // Checked for every row, though it is there for the NaN one: a NaN kept in the axis would
    // spread into whatever is calculated from it.
    EXPECT_TRUE(std::isfinite(in.pad_axis(PadAxis::lefty))) << c.what;
  }
  InputState in;
  // The key makes the keyboard the last device first, so that the move has something to take over
  // from.
  in.key(Key::tab, true);
  in.move({10, 10});
  EXPECT_EQ(in.last_device(), InputDevice::pointer) << "moving the mouse takes over";
}

// Runs a timeline on an empty scene and reports the input state after each frame.
struct TimelineRun {
  // The runtime is built from the library and the log, and members are destroyed in reverse order,
  // so the runtime goes first while the others still exist. Keep rt last.
  TempContent content;
  DebugLog log;
  std::unique_ptr<ContentLibrary> lib;
  std::unique_ptr<Runtime> rt;
  explicit TimelineRun(const json& timeline) {
    content.scenes({{"S", "[]"}});
    log.set_echo(false);
    lib = std::make_unique<ContentLibrary>(test_registry(), content.dir());
    rt = std::make_unique<Runtime>(*lib, log);
    // The name t.json is there for parse's error messages; the timeline itself comes from the json
    // value, not from a file.
    rt->add_system(std::make_unique<TimelineInput>(InputTimeline::parse(timeline, "t.json")));
    rt->load_scene_now("S");
  }
  // Steps 0.1 s and hands back a reference to the runtime's own state, not a snapshot. Check one
  // frame's result before asking for the next, because the next call changes what the earlier
  // reference shows.
  const InputState& frame() {
    rt->run_frame(0.1);
    return rt->input();
  }
};

// Frames end at 0.1, 0.2 and 0.3 s and the events sit half way between, at 0.05, 0.15 and 0.25, so
// rounding in the summed time cannot push an event into a neighbouring frame.
TEST(ControlTimeline, KeyAndPadEventsPressHoldAndLetGo) {
  TimelineRun run(json::parse(R"({"events": [
      {"t": 0.05, "key": "space"},
      {"t": 0.15, "key": "up", "state": "down"}, {"t": 0.15, "pad": "a", "state": "down"},
      {"t": 0.15, "pad_axis": "leftx", "value": -0.75},
      {"t": 0.25, "key": "up", "state": "up"}, {"t": 0.25, "pad": "start"}]})"));
  const InputState& a = run.frame();
  EXPECT_TRUE(a.key_went_down(Key::space));
  EXPECT_TRUE(a.key_went_up(Key::space));
  EXPECT_FALSE(a.key_held(Key::space)) << "a key without a state is pressed and let go";
  // From here on a shows this frame too, which is why its checks came first.
  const InputState& b = run.frame();
  EXPECT_TRUE(b.key_held(Key::up));
  EXPECT_TRUE(b.pad_held(PadButton::a));
  EXPECT_FLOAT_EQ(b.pad_axis(PadAxis::leftx), -0.75f);
  EXPECT_EQ(b.pads_connected(), 1) << "a timeline with pad events plays with a pad plugged in";
  const InputState& c = run.frame();
  EXPECT_FALSE(c.key_held(Key::up));
  EXPECT_TRUE(c.key_went_up(Key::up));
  EXPECT_TRUE(c.pad_held(PadButton::a)) << "held until its own up";
  EXPECT_TRUE(c.pad_went_down(PadButton::start));
  EXPECT_FLOAT_EQ(c.pad_axis(PadAxis::leftx), -0.75f) << "a stick stays where it was put";
}

TEST(ControlTimeline, BadKeyAndPadEventsNameTheFileAndTheField) {
  struct Case {
    // Spliced in as the sole entry of the events array, which is why each expected place starts
    // with /events/0.
    const char* event;
    const char* where;
    const char* says;
  };
  // Wrong names, wrong types, a missing value and a value out of range are all covered. The last
  // three rows expect the same wording, since a missing value, 1.5 and a string all break the rule
  // of a number from -1 to 1.
  const Case cases[] = {
      {R"({"t": 1, "key": "spacebar"})", "/events/0/key", "\"back\" or one of \"space\""},
      {R"({"t": 1, "key": 32})", "/events/0/key", "unknown key"},
      {R"({"t": 1, "key": "up", "state": "held"})", "/events/0/state", "\"down\" or \"up\""},
      {R"({"t": 1, "pad": "z"})", "/events/0/pad", "unknown pad button"},
      {R"({"t": 1, "pad_axis": "leftz", "value": 0})", "/events/0/pad_axis", "unknown pad axis"},
      {R"({"t": 1, "pad_axis": "leftx"})", "/events/0/value", "from -1 to 1"},
      {R"({"t": 1, "pad_axis": "leftx", "value": 1.5})", "/events/0/value", "from -1 to 1"},
      {R"({"t": 1, "pad_axis": "leftx", "value": "full"})", "/events/0/value", "from -1 to 1"},
  };
  for (const Case& c : cases) {
    try {
      // The inner json::parse succeeds for every row, because the texts are valid JSON; the error
      // has to come from the timeline's own checks.
      InputTimeline::parse(json::parse(std::string(R"({"events": [)") + c.event + "]}"), "pad.json");
      // Reached when nothing was thrown; without it an accepted event would pass the test
      // silently.
      ADD_FAILURE() << c.event << " was accepted";
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("pad.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.where), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace qv::test
