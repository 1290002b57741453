// Canvas layout, the UI hit test and the routing of pointer presses to buttons.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/InputTimeline.h"
#include "platform/render/MotionSystem.h"
#include "platform/render/PushButton.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneKit.h"
#include "platform/render/UiFrame.h"
#include "platform/render/UiInputSystem.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiLayout.h"

namespace qv {
namespace {

using nlohmann::json;
using testing::TempContent;
using testing::World;

// Makes one scene object: frame holds the UiFrame fields, extra_components follow the frame in the
// component list, and extra is merged into the object itself. Position, scale and children
// therefore go into extra, not into frame.
json element(const std::string& name, json frame, json extra_components = json::array(), json extra = json::object()) {
  json comps = json::array({{{"type", "UiFrame"}, {"fields", frame}}});
  for (const auto& c : extra_components) comps.push_back(c);
  json o{{"name", name}, {"components", comps}};
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

// The reference size of 400x200 is what turns test coordinates into pixels: a 400x200 screen gives
// 1 pixel a unit and an 800x400 screen gives 2.
json canvas(json children, json ref = {400, 200}) {
  return {{"name", "Canvas"}, {"components", {{{"type", "UiLayer"}, {"fields", {{"reference_size", ref}}}}}}, {"children", children}};
}

TEST(UiLayer, ScaleFollowsTheScreenByTheMatchFactorWithinTheSafeArea) {
  struct Case {
    Vec2 screen;
    float match;
    bool safe_area;
    float scale;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The layer keeps its default reference of 1920x1080. A 3840x1080 screen fits it 2 times in
  // width and 1 time in height: match 0 takes the width (2), match 1 the height (1), and 0.5 the
  // geometric mean, the square root of 2 * 1 = 1.41421. An empty screen gives 1. With the safe
  // area the match has no say: 1024x768 gives 0.533 and 0.711, and the smaller one is used.
  const Case cases[] = {
      {{1920, 1080}, 0.5f, false, 1.0f}, {{960, 540}, 0.5f, false, 0.5f},   {{3840, 1080}, 0.0f, false, 2.0f},
      {{3840, 1080}, 1.0f, false, 1.0f}, {{3840, 1080}, 0.5f, false, 1.41421f}, {{0, 0}, 0.5f, false, 1.0f},
      {{3840, 1080}, nan, false, 1.41421f},  // a bad match counts as 0.5
      // The safe area keeps the whole 1920x1080 reference on screen: the smaller fit wins.
      {{3840, 1080}, 0.0f, true, 1.0f}, {{3840, 1080}, 0.5f, true, 1.0f}, {{1024, 768}, 0.5f, true, 1024.0f / 1920.0f},
      {{1200, 400}, 0.0f, true, 400.0f / 1080.0f}, {{960, 540}, 0.5f, true, 0.5f}, {{1080, 1920}, 1.0f, true, 1080.0f / 1920.0f},
  };
  for (const Case& c : cases) {
    UiLayer layer;
    layer.match = c.match;
    layer.safe_area = c.safe_area;
    EXPECT_NEAR(layer.scale_for(c.screen), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y << " match " << c.match << " safe " << c.safe_area;
  }
}

TEST(UiLayout, ElementsSitWhereAnchorsPivotAndScalePutThem) {
  // Screen 800x400 on a 400x200 canvas: 2 pixels per canvas unit.
  struct Case {
    const char* name;
    json object;
    const char* path;
    // In pixels as left, bottom, right, top; y grows upwards, so the element in the top-right
    // corner ends at 800, 400.
    ScreenRect rect;
  };
  // 100x50 units are 200x100 pixels, which around the screen centre (400, 200) gives 300..500 by
  // 150..250.
  const json centred{{"size", {100, 50}}};
  // Size is added to the span between the anchors: stretched over 400 units with -20 leaves 380
  // units, or 760 pixels, from 20 to 780. A position of (10, -5) shifts the rectangle by 20 and
  // -10 pixels. The child of a parent scaled by 2 is 10 * 2 * 2 = 40 pixels wide and starts at
  // that parent's enlarged corner (200, 100).
  const Case cases[] = {
      {"centred", element("E", centred), "Canvas/E", {300, 150, 500, 250}},
      {"top-right corner", element("E", {{"anchor_min", {1, 1}}, {"anchor_max", {1, 1}}, {"pivot", {1, 1}}, {"size", {50, 20}}}), "Canvas/E", {700, 360, 800, 400}},
      {"stretched with a margin", element("E", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {-20, -20}}}), "Canvas/E", {20, 20, 780, 380}},
      {"moved by its position", element("E", centred, json::array(), {{"position", {10, -5}}}), "Canvas/E", {320, 140, 520, 240}},
      {"scaled about its pivot", element("E", centred, json::array(), {{"scale", {1.5, 1.5}}}), "Canvas/E", {250, 125, 550, 275}},
      {"child of a scaled parent",
       element("P", centred, json::array(),
               {{"scale", {2, 2}}, {"children", json::array({element("C", {{"anchor_min", {0, 0}}, {"anchor_max", {0, 0}}, {"pivot", {0, 0}}, {"size", {10, 10}}})})}}),
       "Canvas/P/C", {200, 100, 240, 140}},
      {"no frame fills the parent", {{"name", "E"}}, "Canvas/E", {0, 0, 800, 400}},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder and world, so no element of one layout can affect the next.
    TempContent content;
    content.scene("Test", json::array({canvas(json::array({c.object}))}));
    World w(content.root(), register_render_types, install_render_systems, {800, 400});
    w.rt().load_scene_now("Test");
    const auto items = UiLayout::build(w.rt(), w.rt().screen_size());
    const SceneObject* target = w.rt().find(c.path);
    ASSERT_NE(target, nullptr) << c.name;
    // Matched by object address, since names may repeat; the pointer goes into items, which lives
    // to the end of this pass.
    const UiItem* found = nullptr;
    for (const auto& it : items)
      if (it.object == target) found = &it;
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_NEAR(found->rect.x0, c.rect.x0, 1e-3) << c.name;
    EXPECT_NEAR(found->rect.y0, c.rect.y0, 1e-3) << c.name;
    EXPECT_NEAR(found->rect.x1, c.rect.x1, 1e-3) << c.name;
    EXPECT_NEAR(found->rect.y1, c.rect.y1, 1e-3) << c.name;
  }
}

// Screen and canvas 400x200, so canvas units are pixels. Play is centred (150..250, 75..125),
// with an icon on its left and a caption over it; Off is a disabled button above it; Under is a
// button covered by a panel on the left.
class Buttons : public ::testing::Test {
 protected:
  // The UiPicture gives the button an area that can be hit, and the PushButton decides whether a
  // press there counts. Children are drawn over it.
  json button(const std::string& name, json position, bool interactable, json children = json::array()) {
    return element(name, {{"size", {100, 50}}},
                   json::array({{{"type", "UiPicture"}}, {{"type", "PushButton"}, {"fields", {{"interactable", interactable}}}}}),
                   {{"position", position}, {"children", children}});
  }
  // Later siblings lie in front of earlier ones, so Panel must come after Under to cover it. The
  // timeline is handed over whole, with its "events" key.
  void build(const json& timeline) {
    // 20 pixels wide and centred at x = 200 - 35 = 165, so it spans 155..175 inside Play's
    // 150..250.
    json icon = element("Icon", {{"size", {20, 20}}}, json::array({{{"type", "UiPicture"}}}), {{"position", {-35, 0}}});
    json caption = element("Caption", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}},
                           json::array({{{"type", "TextLabel"}, {"fields", {{"text", "Play"}}}}}));
    json panel = element("Panel", {{"size", {100, 50}}}, json::array({{{"type", "UiPicture"}}}), {{"position", {-120, 0}}});
    content.scene("Test", json::array({canvas(json::array({button("Play", {0, 0}, true, json::array({icon, caption})), button("Off", {0, 70}, false),
                                                        button("Under", {-120, 0}, true), panel}))}));
    world = std::make_unique<World>(content.root(), register_render_types, [&](Runtime& rt) {
      rt.add_system(std::make_unique<TimelineInput>(InputTimeline::parse(timeline, "test timeline")));
      install_render_systems(rt);
    });
    world->rt().load_scene_now("Test");
    for (const char* name : {"Play", "Off", "Under"}) {
      PushButton* b = world->rt().find_path(std::string("Canvas/") + name)->get_component<PushButton>();
      // Counted by button name; the map belongs to the fixture, so it outlives the world when
      // build() is called again.
      b->on_click.add_listener([this, name] { clicks[name]++; });
    }
  }
  // The small tolerance absorbs the rounding of many added steps of 0.01 s, which could otherwise
  // cost one frame too many.
  void run(double until) {
    while (world->rt().unscaled_time() + 1e-9 < until) world->rt().run_frame(0.01);
  }
  PushButton* play() { return world->rt().find("Canvas/Play")->get_component<PushButton>(); }
  TempContent content;
  std::unique_ptr<World> world;
  std::map<std::string, int> clicks;
};

// Positions are screen pixels. A lift carries none: the release happens wherever the pointer was
// last put.
json press(double t, json at) { return {{"t", t}, {"pointer", "down"}, {"screen", at}}; }
json move(double t, json at) { return {{"t", t}, {"pointer", "move"}, {"screen", at}}; }
json lift(double t) { return {{"t", t}, {"pointer", "up"}}; }

TEST_F(Buttons, APressAndReleaseOverTheSameButtonClicksIt) {
  struct Case {
    const char* name;
    json events;
    int play, off, under;
  };
  // A click needs both the press and the release on the same button. The icon and the caption
  // carry no button of their own, so their taps count for Play, the parent. Off swallows its tap
  // at (200, 170) without clicking, and the Panel in front of Under takes the tap at (80, 100).
  const Case cases[] = {
      {"tap on the button", {press(0.05, {200, 100}), lift(0.10)}, 1, 0, 0},
      {"tap on its icon goes to the button", {press(0.05, {165, 100}), lift(0.10)}, 1, 0, 0},
      {"tap on its caption goes to the button", {press(0.05, {230, 110}), lift(0.10)}, 1, 0, 0},
      {"press and release in one frame", {press(0.05, {200, 100}), lift(0.05)}, 1, 0, 0},
      {"dragged off before release", {press(0.05, {200, 100}), move(0.08, {380, 20}), lift(0.10)}, 0, 0, 0},
      {"pressed elsewhere, released on it", {press(0.05, {380, 20}), move(0.08, {200, 100}), lift(0.10)}, 0, 0, 0},
      {"not interactable", {press(0.05, {200, 170}), lift(0.10)}, 0, 0, 0},
      {"covered by a panel", {press(0.05, {80, 100}), lift(0.10)}, 0, 0, 0},
      {"two taps", {press(0.05, {200, 100}), lift(0.10), press(0.15, {200, 100}), lift(0.20)}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    // build() makes a new world but does not touch the counts, so they would add up from case to
    // case.
    clicks.clear();
    build({{"events", c.events}});
    // Runs past the last event of the longest case, the second lift at 0.20 s.
    run(0.3);
    // A button that was not clicked has no entry yet; the lookup makes one with the value 0.
    EXPECT_EQ(clicks["Play"], c.play) << c.name;
    EXPECT_EQ(clicks["Off"], c.off) << c.name;
    EXPECT_EQ(clicks["Under"], c.under) << c.name;
  }
}

TEST_F(Buttons, LooksPressedWhileHeldAndLetsGoWhenHidden) {
  build({{"events", {press(0.05, {200, 100}), lift(0.30)}}});
  run(0.1);
  EXPECT_EQ(play()->look(), ButtonLook::pressed);
  // Hidden at 0.1 s and shown again at 0.2 s, both while the pointer is down. At the release at
  // 0.30 s the button is back under the pointer, so a missing click shows that hiding it ended the
  // press.
  world->rt().find("Canvas/Play")->set_active(false);
  run(0.2);
  // Looked up by find_path, because the object is hidden at this point.
  world->rt().find_path("Canvas/Play")->set_active(true);
  run(0.4);
  EXPECT_EQ(play()->look(), ButtonLook::normal);
  EXPECT_EQ(clicks["Play"], 0);  // hidden while held: the release does not click
  EXPECT_EQ(world->rt().find("Canvas/Off")->get_component<PushButton>()->look(), ButtonLook::disabled);
}

TEST_F(Buttons, HitTestAnswersWhetherThePointerIsOverTheUi) {
  // There are no events: the test moves the pointer itself and asks at once, without running a
  // frame.
  build({{"events", json::array()}});
  struct Case {
    Vec2 at;
    bool over;
  };
  // Off is over the interface although it cannot be pressed, and so is the Panel at (80, 100),
  // which has no button. At (200, 130) the pointer is in the gap between Play, which ends at y =
  // 125, and Off, which starts at 145.
  for (const Case c : {Case{{200, 100}, true}, Case{{380, 20}, false}, Case{{200, 170}, true}, Case{{80, 100}, true}, Case{{200, 130}, false}}) {
    world->rt().input().move(c.at);
    EXPECT_EQ(world->rt().input().pointer_over_ui(), c.over) << c.at.x << ", " << c.at.y;
  }
  // Hiding the canvas takes everything below it out of the hit test; the same point was over Play
  // before.
  world->rt().find("Canvas")->set_active(false);
  world->rt().input().move({200, 100});
  EXPECT_FALSE(world->rt().input().pointer_over_ui());
}

// The layout is kept between frames; every change that moves an element must still count at
// once, in the same frame, for the next pointer test.
TEST_F(Buttons, TheKeptLayoutSeesEveryChangeThatMovesAnElement) {
  build({{"events", json::array()}});
  Runtime& rt = world->rt();
  auto* ui = rt.system<UiInputSystem>();
  ASSERT_NE(ui, nullptr);
  // Names the button a press at p would go to, or "-" for none.
  auto at = [&](Vec2 p) -> std::string {
    PushButton* b = ui->button_at(rt, p);
    return b ? b->object().name() : "-";
  };
  SceneObject& play = *rt.find("Canvas/Play");
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec2 probe;
    const char* expect;
  };
  // The steps build on each other. Moved by 100, Play spans 250..350; scaled by 2 about its centre
  // it spans 200..400, so x = 380 is reached just after the scaling. The change of parent keeps
  // the local position, which now counts from Off's centre (200, 170) and puts Play at (300, 170).
  // With its button switched off, a press on Play goes up to its new parent Off.
  const Step steps[] = {
      {"as built", [] {}, {200, 100}, "Play"},
      {"moved by its local position", [&] { play.set_local_position({100, 0}); }, {300, 100}, "Play"},
      {"its old place is empty", [] {}, {200, 100}, "-"},
      {"grown by its scale", [&] { play.set_local_scale({2, 2}); }, {380, 100}, "Play"},
      {"its parent moved in the hierarchy", [&] { play.set_parent(rt.find("Canvas/Off"), false); }, {240, 170}, "Play"},
      {"hidden", [&] { play.set_active(false); }, {240, 170}, "Off"},
      {"shown", [&] { play.set_active(true); }, {240, 170}, "Play"},
      {"its button switched off", [&] { play.get_component<PushButton>()->set_enabled(false); }, {240, 170}, "Off"},
      {"a new button made over it", [&] {
         // Made last under the canvas, so it lies in front of the others, and its frame covers the
         // full 400x200 units.
         SceneObject& b = rt.create_object("New", rt.find("Canvas"));
         rt.add_component<UiFrame>(b).size = {400, 200};
         rt.add_component<PushButton>(b);
       }, {240, 170}, "New"},
      {"the screen grown (the canvas scales up)", [&] { rt.set_screen_size({800, 400}); }, {790, 390}, "New"},
  };
  // No frame runs between a change and its probe, so an out-of-date layout would show here.
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(at(s.probe), s.expect) << s.what;
  }
}

// The kept layout, brought up to date after a change, is the layout a fresh build gives, item
// for item; a move places again only the moved elements and what lies under them, a change of
// the structure or the screen lays everything out again, and the pointer finds the moved
// rectangles before another frame begins.
TEST(UiLayout, AfterEachChangeTheKeptLayoutIsTheOneAFreshBuildGives) {
  struct Case {
    const char* name;
    // In canvas units per second; the other cases leave it at 0, so the cloud stays put and adds
    // no work.
    float drift = 0;   // the cloud's speed
    bool pop = false;  // B grows by a scale tween as it starts
    std::function<void(Runtime&)> change;
    // How far the layout's counters rise during the change. builds counts whole layouts, placed
    // the elements put in place again after a move, so a correct picture reached by too much work
    // also fails.
    uint64_t builds, placed;  // the layout's work for the change
    Vec2 probe;               // a screen point the change moved something to
    const char* under;        // the element the pointer finds there
  };
  // Screen 800x400 on a 400x200 canvas, 2 pixels a unit. The sky fills the canvas; the panel
  // (200x100, centred) holds buttons A (with a label) and B; a window lifted in front of the
  // top layer holds C; the top layer holds D in its bottom-left corner.
  const auto obj = [](Runtime& rt, const char* path) -> SceneObject& { return *rt.find_path(path); };
  // The probes lie where the change put something. A is 120x60 pixels around (300, 200); moving
  // the Panel by (40, 20) units shifts it by (80, 40) pixels to (380, 240) and places four
  // elements: Panel, A, Label and B. The cloud's right edge drifts by 100 * 0.02 * 2 = 4 pixels,
  // from 500 to 504, so 503 is new ground. On the 1600x800 screen the scale is 4 and A's centre is
  // (600, 400).
  const Case cases[] = {
      {"nothing changed", 0, false, [](Runtime&) {}, 0, 0, {300, 200}, "A"},
      {"a drifting element", 100, false, [](Runtime& rt) { rt.run_frame(0.02); }, 0, 1, {503, 60}, "Cloud"},
      {"a parent moved with its children", 0, false,
       [&](Runtime& rt) { obj(rt, "Canvas/Panel").set_local_position({40, 20}); }, 0, 4, {380, 240}, "A"},
      {"a child moved alone", 0, false, [&](Runtime& rt) { obj(rt, "Canvas/Panel/B").set_local_position({50, 30}); }, 0, 1,
       {500, 260}, "B"},
      {"a parent and its child moved", 0, false,
       [&](Runtime& rt) {
         // The child is moved before its parent, yet the count stays at four: A is placed once,
         // with both moves in it. They add up to -20 units, which takes its centre to y = 160.
         obj(rt, "Canvas/Panel/A").set_local_position({-50, -30});
         obj(rt, "Canvas/Panel").set_local_position({0, 10});
       },
       0, 4, {300, 160}, "A"},
      {"a scale tween", 0, true, [](Runtime& rt) { rt.run_frame(0.25); }, 0, 1, {560, 200}, "B"},
      {"moved inside a window lifted in front", 0, false,
       [&](Runtime& rt) { obj(rt, "Canvas/Window/C").set_local_position({0, 25}); }, 0, 1, {400, 395}, "C"},
      {"moved and moved again, looked at between", 0, false,
       [&](Runtime& rt) {
         obj(rt, "Canvas/Panel/A").set_local_position({0, 0});
         // Asking for the layout here brings it up to date, so the first move is placed on its
         // own. Each move places A and its Label, two times two elements.
         UiLayout::current(rt);
         obj(rt, "Canvas/Panel/A").set_local_position({-50, 35});
       },
       0, 4, {300, 270}, "A"},
      {"set where it already is", 0, false, [&](Runtime& rt) { obj(rt, "Canvas/Panel/A").set_local_position({-50, 0}); }, 0, 0,
       {300, 200}, "A"},
      {"a layer's own object moved", 0, false, [&](Runtime& rt) { obj(rt, "Canvas").set_local_position({100, 100}); }, 0, 0,
       {300, 200}, "A"},
      {"hidden in the same frame as a move", 0, false,
       [&](Runtime& rt) {
         // Hiding A changes the structure and causes one whole layout, which takes this move in as
         // well, so nothing is counted as placed again. B now stands where A was.
         obj(rt, "Canvas/Panel/B").set_local_position({-50, 0});
         obj(rt, "Canvas/Panel/A").set_active(false);
       },
       1, 0, {300, 200}, "B"},
      {"moved while hidden, then shown", 0, false,
       [&](Runtime& rt) {
         obj(rt, "Canvas/Panel/A").set_active(false);
         // Lays out once without A; showing it again causes the second whole layout. The move made
         // while A is hidden adds no placing of its own, and A comes back centred at y = 200 + 80
         // = 280.
         UiLayout::current(rt);
         obj(rt, "Canvas/Panel/A").set_local_position({-50, 40});
         obj(rt, "Canvas/Panel/A").set_active(true);
       },
       2, 0, {300, 280}, "A"},
      {"the screen resized", 0, false, [](Runtime& rt) { rt.set_screen_size({1600, 800}); }, 1, 0, {600, 400}, "A"},
  };
  // Half way through, at 0.25 s, the scale is 1.4. B is centred at x = 500 and 120 pixels wide, so
  // its right edge goes from 560 to 584 and the probe at 560 is well inside.
  const json pop{{"initial", "pop"},
                 {"states", {{"pop", {{"length", 0.5}, {"tracks", json::array({{{"target", "."}, {"property", "scale"}, {"keys", {{0, 1}, {0.5, 1.8}}}}})}}}}}};
  for (const Case& c : cases) {
    TempContent content;
    const auto button = [](const std::string& name, json position, json children = json::array(), json more = json::array()) {
      json comps = json::array({{{"type", "UiPicture"}}, {{"type", "PushButton"}}});
      for (const auto& m : more) comps.push_back(m);
      return element(name, {{"size", {60, 30}}}, comps, {{"position", position}, {"children", children}});
    };
    json label = element("Label", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}},
                         json::array({{{"type", "TextLabel"}, {"fields", {{"text", "A"}}}}}));
    json b_more = c.pop ? json::array({{{"type", "MotionPlayer"}, {"fields", {{"motion", pop}}}}}) : json::array();
    // The picture does not catch the pointer, so a probe that misses a button is not answered by
    // the Panel.
    json panel = element("Panel", {{"size", {200, 100}}}, json::array({{{"type", "UiPicture"}, {"fields", {{"catches_pointer", false}}}}}),
                         {{"children", json::array({button("A", {-50, 0}, json::array({label})), button("B", {50, 0}, json::array(), b_more)})}});
    // 50x20 units from (200, 20), which is 400..500 by 40..80 pixels. It has a picture but no
    // button; the hit test still names it.
    json cloud = element("Cloud", {{"anchor_min", {0, 0}}, {"anchor_max", {0, 0}}, {"pivot", {0, 0}}, {"size", {50, 20}}},
                         json::array({{{"type", "UiPicture"}}, {{"type", "UiDrift"}, {"fields", {{"speed", c.drift}}}}}), {{"position", {200, 20}}});
    json sky = element("Sky", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}}, json::array(), {{"children", json::array({cloud})}});
    // Its modal_order of 5 is above the top layer's order of 2, which lifts it out of its own
    // canvas. It hangs from the top edge, so C's centre starts at y = 360 and 25 units up takes it
    // to 410, with the probe at 395 newly covered.
    json window = element("Window", {{"size", {100, 40}}, {"modal_order", 5}, {"anchor_min", {0.5, 1}}, {"anchor_max", {0.5, 1}}, {"pivot", {0.5, 1}}},
                          json::array({{{"type", "UiPicture"}, {"fields", {{"catches_pointer", false}}}}}),
                          {{"children", json::array({button("C", {0, 0})})}});
    json top = {{"name", "Top"},
                {"components", {{{"type", "UiLayer"}, {"fields", {{"reference_size", {400, 200}}, {"order", 2}}}}}},
                {"children", json::array({element("D", {{"anchor_min", {0, 0}}, {"anchor_max", {0, 0}}, {"pivot", {0, 0}}, {"size", {40, 20}}},
                                                  json::array({{{"type", "UiPicture"}}, {{"type", "PushButton"}}}))})}};
    content.scene("Test", json::array({canvas(json::array({sky, panel, window})), top}));
    World world(content.root(), register_render_types, install_render_systems, {800, 400});
    Runtime& rt = world.rt();
    rt.load_scene_now("Test");
    rt.run_frame(0.0);  // the components start (a tween shows its first key)
    const auto* ui = rt.system<UiInputSystem>();
    ASSERT_NE(ui, nullptr);
    // Copied before the change, so the building of the scene does not count towards the case.
    const UiLayout::Work before = ui->kept_layout(rt).work();
    c.change(rt);
    // Asking for the current layout is what makes it catch up, so this must come before the
    // counters are read again.
    const std::vector<UiItem>& kept = UiLayout::current(rt);
    const UiLayout::Work after = ui->kept_layout(rt).work();
    EXPECT_EQ(after.builds - before.builds, c.builds) << c.name << ": whole layouts";
    EXPECT_EQ(after.placed_again - before.placed_again, c.placed) << c.name << ": elements placed again";

    // Built independently of the kept list and after the counters were read, so it serves as the
    // reference without adding to the work measured.
    const std::vector<UiItem> fresh = UiLayout::build(rt, rt.screen_size());
    ASSERT_EQ(kept.size(), fresh.size()) << c.name;
    for (size_t i = 0; i < kept.size(); ++i) {
      // Compared exactly, floats included: an element placed again must end with the same numbers
      // as in a full layout, not with nearby ones that could drift apart over many moves.
      const UiItem &k = kept[i], &f = fresh[i];
      const std::string at = std::string(c.name) + ", item " + std::to_string(i) + " (" + f.object->name() + ")";
      EXPECT_EQ(k.object, f.object) << at;
      EXPECT_EQ(k.layer, f.layer) << at;
      EXPECT_EQ(k.rect.x0, f.rect.x0) << at;
      EXPECT_EQ(k.rect.y0, f.rect.y0) << at;
      EXPECT_EQ(k.rect.x1, f.rect.x1) << at;
      EXPECT_EQ(k.rect.y1, f.rect.y1) << at;
      EXPECT_EQ(k.scale, f.scale) << at;
      EXPECT_EQ(k.picture, f.picture) << at;
      EXPECT_EQ(k.text, f.text) << at;
      EXPECT_EQ(k.button, f.button) << at;
      EXPECT_EQ(k.backdrop, f.backdrop) << at;
    }
    // Looked up in the kept list itself, so the hit test is checked on the updated rectangles. At
    // (300, 200) the Label lies over A, yet the expected answer is A.
    const UiItem* hit = UiLayout::hit(kept, c.probe);
    EXPECT_EQ(hit ? hit->object->name() : "-", c.under) << c.name;
  }
}

// A modal window on a low canvas goes in front of the canvases above its own (a pause button)
// and stays behind those of a higher order still (an advertisement), for drawing and pressing.
TEST(UiLayout, AModalElementStandsInFrontOfTheLayersBelowItsOrder) {
  TempContent content;
  const auto layer = [](const std::string& name, int order, json children) {
    return json{{"name", name},
                {"components", {{{"type", "UiLayer"}, {"fields", {{"reference_size", {400, 200}}, {"order", order}}}}}},
                {"children", children}};
  };
  // Without anchors the button is centred, so Pause, Inside and Ad all overlap at (200, 100) and
  // just their order decides which one is hit.
  const auto button = [](const std::string& name, json frame = json::object()) {
    frame["size"] = {100, 50};
    return element(name, frame, json::array({{{"type", "UiPicture"}}, {{"type", "PushButton"}}}));
  };
  json window = element("Window", {{"size", {200, 100}}, {"modal_order", 10}}, json::array({{{"type", "UiPicture"}}}),
                        {{"children", json::array({button("Inside")})}});
  // The layers are written out of order on purpose of the check: 0, 3, 20, 15 must come out sorted
  // by their order value, not by their place in the scene.
  content.scene("Test", json::array({layer("Level", 0, json::array({window})), layer("Menus", 3, json::array({button("Pause")})),
                                     layer("Ad", 20, json::array({button("Ad")})), layer("Top", 15, json::array())}));
  World world(content.root(), register_render_types, [](Runtime& rt) { install_render_systems(rt); });
  Runtime& rt = world.rt();
  rt.load_scene_now("Test");
  std::vector<std::string> order;
  for (const UiItem& item : UiLayout::current(rt)) order.push_back(item.object->name());
  // From back to front. Window leaves Level and, with 10, stands after Menus (3) and before Top
  // (15), taking Inside along. A layer's own object is listed too, even the empty Top, and "Ad"
  // appears twice because the layer and its button share the name.
  EXPECT_EQ(order, (std::vector<std::string>{"Level", "Menus", "Pause", "Window", "Inside", "Top", "Ad", "Ad"}));
  auto* ui = rt.system<UiInputSystem>();
  const auto at = [&](Vec2 p) -> std::string {
    PushButton* b = ui->button_at(rt, p);
    return b ? b->object().name() : "-";
  };
  EXPECT_EQ(at({200, 100}), "Ad");
  // The front button is taken away step by step to show what lies behind it. Hiding Window also
  // removes Inside, which leaves Pause.
  rt.find("Ad/Ad")->set_active(false);
  EXPECT_EQ(at({200, 100}), "Inside");
  rt.find("Level/Window")->set_active(false);
  EXPECT_EQ(at({200, 100}), "Pause");
}

// A drifting element crosses its parent at its speed and, once wholly past one edge, comes
// round from just outside the other; reduced motion holds it where the layout put it.
TEST(UiDrift, ItCrossesItsParentAndComesRoundAgain) {
  struct Case {
    float speed;
    bool reduced;
    std::vector<std::pair<double, float>> left_at;  // seconds, the element's left edge in pixels
  };
  // Screen 800x400, 2 pixels a unit; the sky spans 400 units, the cloud is 100 wide from 150.
  const Case cases[] = {
      {100.0f, false, {{1.0, 500}, {2.4, 780}, {2.6, -180}, {3.5, 0}}},
      {-100.0f, false, {{1.0, 100}, {2.4, -180}, {2.6, 780}}},
      {100.0f, true, {{1.0, 300}, {3.0, 300}}},
  };
  for (const Case& c : cases) {
    TempContent content;
    json cloud = element("Cloud", {{"size", {100, 50}}}, json::array({{{"type", "UiPicture"}}, {{"type", "UiDrift"}, {"fields", {{"speed", c.speed}}}}}));
    json sky = element("Sky", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}}, json::array(), {{"children", json::array({cloud})}});
    content.scene("Test", json::array({canvas(json::array({sky}))}));
    World world(content.root(), register_render_types, [&](Runtime& rt) { install_render_systems(rt); });
    Runtime& rt = world.rt();
    // The world starts with a 400x200 screen; doubling it before the load gives the 2 pixels a
    // unit the numbers rely on.
    rt.set_screen_size({800, 400});
    const bool reduced = c.reduced;
    // Set before the load, so the setting already holds in the cloud's first frame.
    rt.system<MotionSystem>()->set_reduced_motion([reduced](const Runtime&) { return reduced; });
    rt.load_scene_now("Test");
    // Reads the cloud's left edge from the layout in use, so the drift is seen as the pointer test
    // and the drawing order see it; -1 means it is not in the layout.
    const auto left = [&rt] {
      for (const UiItem& it : UiLayout::current(rt))
        if (it.object->name() == "Cloud") return it.rect.x0;
      return -1.0f;
    };
    EXPECT_FLOAT_EQ(left(), 300.0f) << "where the layout puts it";
    // The clock runs on from one entry to the next, so the times in a case must rise.
    for (const auto& [t, expect] : c.left_at) {
      while (rt.unscaled_time() + 1e-9 < t) rt.run_frame(0.02);
      // One frame moves the cloud by 4 pixels, so half a pixel of tolerance still notices a single
      // frame too many or too few.
      EXPECT_NEAR(left(), expect, 0.5f) << "speed " << c.speed << (c.reduced ? " reduced" : "") << " at " << t << " s";
    }
  }
}

}  // namespace
}  // namespace qv
