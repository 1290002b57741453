// Keys and pads in the user interface: where the focus starts, how it moves, what a modal panel
// does to it, shortcuts, and the game world taking the controls.
#include <gtest/gtest.h>

#include "platform/core/InputTimeline.h"
#include "platform/render/PushButton.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneKit.h"
#include "platform/render/UiFocus.h"

namespace qv {
namespace {

using nlohmann::json;
using testing::TempContent;
using testing::World;

// The fields go to the PushButton; the frame is fixed at 60x40 canvas units, centred on the given
// position.
json button(const std::string& name, json position, json fields = json::object()) {
  json comps = json::array({{{"type", "UiFrame"}, {"fields", {{"size", {60, 40}}}}}, {{"type", "UiPicture"}}, {{"type", "PushButton"}, {"fields", fields}}});
  return {{"name", name}, {"position", position}, {"components", comps}};
}

// Canvas 400x200 on a 400x200 screen. Two rows of buttons; Mid is the main action; Off cannot be
// pressed; Panel is a modal veil over everything with its own two buttons, hidden at first.
struct Focus : ::testing::Test {
  // Builds the scene and plays the events from a timeline. Clicks are recorded by name in the
  // order they happen, so a test can check both which button fired and how often.
  void build(const json& events) {
    // Anchored to all four corners with no extra size, so the veil covers the whole canvas. It
    // goes last among the children, which puts it in front of the buttons.
    json veil = {{"name", "Panel"}, {"active", false},
                 {"components", json::array({{{"type", "UiFrame"}, {"fields", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}}}},
                                             {{"type", "UiPicture"}}})},
                 {"children", json::array({button("Ok", {-50, 0}, {{"focus_priority", 1}}), button("Cancel", {50, 0})})}};
    json kids = json::array({button("Left", {-120, 50}), button("Mid", {0, 50}, {{"focus_priority", 1}}), button("Right", {120, 50}),
                             button("Low", {-120, -50}, {{"shortcuts", {"key:p", "pad:start", "pad:nonsense"}}}),
                             button("Off", {120, -50}, {{"interactable", false}}), veil});
    content.scene("Test", json::array({{{"name", "Canvas"}, {"components", {{{"type", "UiLayer"}, {"fields", {{"reference_size", {400, 200}}}}}}}, {"children", kids}}}));
    world = std::make_unique<World>(content.root(), register_render_types, [&](Runtime& rt) {
      rt.add_system(std::make_unique<TimelineInput>(InputTimeline::parse(json{{"events", events}}, "focus timeline")));
      install_render_systems(rt);
    });
    world->rt().load_scene_now("Test");
    for (const char* name : {"Left", "Mid", "Right", "Low", "Panel/Ok", "Panel/Cancel"}) {
      // find_path also reaches Ok and Cancel, whose panel is still hidden at this point.
      PushButton* b = world->rt().find_path(std::string("Canvas/") + name)->get_component<PushButton>();
      b->on_click.add_listener([this, name] { clicks.push_back(name); });
    }
  }
  // Runs to just after `t` and names the focused button ("" for none).
  std::string at(double t) {
    while (world->rt().unscaled_time() < t + 0.005) world->rt().run_frame(0.01);
    const PushButton* f = world->rt().system<UiFocusSystem>()->focused();
    return f ? f->object().path() : "";
  }
  // Whether the button draws its focus ring, which is separate from holding the focus: the system
  // can have a focused button while no ring shows.
  bool ring(const std::string& path) { return world->rt().find_path(path)->get_component<PushButton>()->focused(); }
  void show_panel(bool on) { world->rt().find_path("Canvas/Panel")->set_active(on); }
  TempContent content;
  std::unique_ptr<World> world;
  std::vector<std::string> clicks;
};

// Without a state the event carries none; "down" is passed to hold a key, as with Shift before a
// Tab.
json key(double t, const char* k, const char* state = nullptr) {
  json e{{"t", t}, {"key", k}};
  if (state) e["state"] = state;
  return e;
}

TEST_F(Focus, StartsOnTheMainActionAndMovesByDirectionAndInScreenOrder) {
  // Shift goes down at the same time as the last Tab, so it must stand before it in the list.
  build(json::array({key(0.1, "right"), key(0.2, "right"), key(0.3, "down"), key(0.4, "up"), key(0.5, "right"), key(0.6, "up"),
                     key(0.7, "tab"), key(0.8, "tab"), key(0.9, "tab"), key(1.0, "shift", "down"), key(1.0, "tab"), key(1.1, "enter")}));
  EXPECT_EQ(at(0.05), "Canvas/Mid");
  EXPECT_FALSE(ring("Canvas/Mid")) << "no ring for a mouse player";
  EXPECT_EQ(at(0.1), "Canvas/Mid") << "the first key only shows where the focus is";
  EXPECT_TRUE(ring("Canvas/Mid"));
  EXPECT_EQ(at(0.2), "Canvas/Right");
  EXPECT_EQ(at(0.3), "Canvas/Low") << "Off right below cannot be pressed; Low is the only stop further down";
  EXPECT_EQ(at(0.4), "Canvas/Left");
  EXPECT_EQ(at(0.5), "Canvas/Mid");
  EXPECT_EQ(at(0.6), "Canvas/Mid") << "nothing above: the focus stays";
  // Screen order: the top row from the left, then the bottom row; Tab goes round the end.
  EXPECT_EQ(at(0.7), "Canvas/Right");
  EXPECT_EQ(at(0.8), "Canvas/Low");
  EXPECT_EQ(at(0.9), "Canvas/Left");
  EXPECT_EQ(at(1.0), "Canvas/Low") << "Shift+Tab goes back";
  at(1.1);
  EXPECT_EQ(clicks, std::vector<std::string>{"Low"});
  EXPECT_FALSE(ring("Canvas/Mid"));
}

TEST_F(Focus, AModalPanelTakesTheFocusAndGivesItBackWhenItCloses) {
  build(json::array({key(0.1, "tab"), key(0.2, "left"), key(0.5, "right"), key(0.6, "p"), key(0.9, "enter")}));
  EXPECT_EQ(at(0.2), "Canvas/Left");
  // No key falls between here and 0.3 s, so the focus must move into the panel by itself.
  show_panel(true);
  EXPECT_EQ(at(0.3), "Canvas/Panel/Ok") << "the panel's main action";
  EXPECT_EQ(UiFocusSystem::stops(world->rt()).size(), 2u) << "the buttons under the veil are no stops";
  EXPECT_EQ(at(0.5), "Canvas/Panel/Cancel");
  // The key p is a shortcut of Low, which lies under the veil.
  at(0.6);
  EXPECT_TRUE(clicks.empty()) << "a shortcut of a covered button does nothing";
  show_panel(false);
  EXPECT_EQ(at(0.7), "Canvas/Left") << "back where it was before the panel";
  at(0.9);
  EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
  // The unusable shortcut must be reported once, not again in later frames or when the panel opens
  // and closes.
  int reported = 0;
  for (const auto& line : world->log.lines()) reported += line.text.find("shortcut \"pad:nonsense\" is left out") != std::string::npos;
  EXPECT_EQ(reported, 1);
}

TEST_F(Focus, ShortcutsWorkWhileTheWorldHasTheControlsAndNavigationDoesNot) {
  build(json::array({key(0.1, "tab"), {{"t", 0.2}, {"pad", "start"}}, {{"t", 0.3}, {"pad", "dpright"}}, {{"t", 0.4}, {"pad", "a"}},
                     key(0.5, "p"), {{"t", 0.7}, {"pad", "dpright"}}}));
  // Something in the world (the aim of a level) claims the keys and pad in every frame.
  struct Claim final : EngineSystem {
    bool on = true;
    void poll_input(Runtime& rt) override {
      if (on) rt.input().claim_for_world();
    }
  };
  auto claim = std::make_unique<Claim>();
  // The runtime takes ownership with the move below, so a plain pointer is kept to switch the
  // claim off later.
  Claim* c = claim.get();
  world->rt().add_system(std::move(claim));
  EXPECT_EQ(at(0.1), "Canvas/Mid");
  EXPECT_FALSE(ring("Canvas/Mid")) << "no ring while the world has the controls";
  at(0.4);
  EXPECT_EQ(clicks, std::vector<std::string>{"Low"}) << "start pressed Low; the d-pad and a went to the world";
  // The d-pad press at 0.3 s has not moved the focus.
  EXPECT_EQ(at(0.45), "Canvas/Mid");
  c->on = false;
  // The second Low comes from the key p; the first came from the pad's start button.
  at(0.5);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Low", "Low"}));
  // With the claim gone the d-pad moves the focus again, from Mid to its right neighbour.
  EXPECT_EQ(at(0.7), "Canvas/Right");
}

}  // namespace
}  // namespace qv
