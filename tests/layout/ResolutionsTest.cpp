// The screen's shape decides where the walls, the background and the hero go: the ratio search,
// the nine groups in their order, the level-number rules and the 4:3 scene-number rule.

#include <gtest/gtest.h>

#include "layout/Resolutions.h"
#include "support/PlayFixture.h"

namespace qv::test {
namespace {

using game::Resolutions;

// Checks the layout in two ways: tables of sizes and levels go straight to the static functions of
// Resolutions, and small scenes run for one frame and are then inspected. The functions come first
// because the placements rest on the group number that a width and height select. Most scene tests
// build a LaidOut, whose objects start at known positions and scale 1, so a moved object can be
// told from one left alone. Some tests also count log lines, to show that a message appears once
// or not at all.
struct RatioCase {
  int w, h;
  // Compared with EXPECT_EQ, so the search has to return exact whole numbers although the type is
  // float.
  float first, second;
};

// The result need not be the reduced fraction. 1334x750 reduces to 667:375, but 1334/750 * 122 =
// 216.997 is already close enough to 217, so the search stops at 217:122. Tightening the tolerance
// would change such rows and with them the ratios that the groups are matched against.
TEST(GetAspectRatio, FindsTheSmallestMultiplierNearAWholeNumber) {
  const RatioCase cases[] = {
      {1920, 1080, 16, 9},  {1334, 750, 217, 122}, {1136, 640, 71, 40}, {2436, 1125, 275, 127},
      {2688, 1242, 145, 67}, {1792, 828, 145, 67},  {2340, 1080, 13, 6}, {2280, 1080, 19, 9},
      {2160, 1080, 2, 1},   {1024, 768, 4, 3},     {1920, 1200, 8, 5},  {1080, 1920, 9, 16},
  };
  for (const auto& c : cases) {
    const auto r = Resolutions::GetAspectRatio(c.w, c.h);
    EXPECT_EQ(r.first, c.first) << c.w << "x" << c.h;
    EXPECT_EQ(r.second, c.second) << c.w << "x" << c.h;
  }
}

// A zero or negative side gives the marker ratio 0:1, which sends the screen to group 9, the same
// group that takes unmatched shapes.
TEST(GetAspectRatio, AScreenWithoutASizeMatchesNoGroup) {
  for (const auto& [w, h] : {std::pair{1920, 0}, {0, 1080}, {-5, 10}, {10, -5}}) {
    // The parentheses around the Ratio are needed: without them the macro would split its
    // arguments at the comma inside the braces.
    EXPECT_EQ(Resolutions::GetAspectRatio(w, h), (Resolutions::Ratio{0, 1})) << w << "x" << h;
    EXPECT_EQ(Resolutions::group_for(w, h).number, 9);
  }
}

struct GroupCase {
  int w, h;
  int group;
  // Only printed when a row fails; it names the rule expected to match and is not an input.
  const char* why;
};

// Size and ratio are separate ways into a group. 1334x750 has the ratio 217:122, not 16:9, yet its
// size puts it in group 1. 1920x1200 and 1000x625 are both 8:5, but only the first is a listed
// size, so the second falls through to group 9.
TEST(ScreenGroups, EachGroupIsChosenBySizeOrRatioInOrder) {
  const GroupCase cases[] = {
      {1136, 640, 1, "size"},   {1334, 750, 1, "size"},   {1920, 1080, 1, "size"},  {1280, 720, 1, "ratio 16:9"},
      {2436, 1125, 2, "size"},  {1792, 828, 2, "size"},   {2750, 1270, 2, "ratio 275:127"}, {2900, 1340, 2, "ratio 145:67"},
      {1024, 768, 3, "ratio"},  {2048, 1536, 3, "ratio"}, {2160, 1080, 4, "ratio 2:1"}, {2000, 1000, 4, "ratio 2:1"},
      {2280, 1080, 5, "size"},  {1520, 720, 5, "ratio 19:9"}, {2296, 1088, 5, "ratio 287:136"},
      {2070, 980, 5, "ratio 207:98"}, {3060, 1450, 5, "ratio 306:145"},
      {2340, 1080, 6, "size"},  {1560, 720, 6, "ratio 13:6"},
      {1830, 1030, 7, "ratio 183:103"}, {1850, 1040, 7, "ratio 185:104"}, {3220, 1810, 7, "ratio 322:181"},
      {2540, 1430, 7, "ratio 254:143"},
      {1920, 1200, 8, "size"},  {1440, 900, 8, "size"},   {1280, 800, 8, "size"},   {1680, 1050, 8, "size"},
      {2560, 1600, 8, "size"},
      {1000, 625, 9, "16:10 of an unlisted size"}, {1080, 1920, 9, "portrait"}, {1000, 1000, 9, "square"},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolutions::group_for(c.w, c.h).number, c.group) << c.w << "x" << c.h << " (" << c.why << ")";
}

struct HeightCase {
  int group, level;
  // Empty means the level number sets no height in that group, which is different from a height of
  // 0.
  std::optional<float> height;
};

// Rows sit on the edges of the level ranges: in group 1, level 5 has no height while 6 gives 1.7,
// and 50 gives 1.7 while 51 has none. The same level can differ by group, as 45 does between
// groups 4 and 5.
TEST(ScreenGroups, BackgroundHeightsFollowTheLevelNumber) {
  const HeightCase cases[] = {
      {1, 5, std::nullopt}, {1, 6, 1.7f}, {1, 11, 1.5f}, {1, 15, 1.5f}, {1, 20, 1.7f}, {1, 41, 1.7f}, {1, 50, 1.7f}, {1, 51, std::nullopt},
      {2, 6, 1.5f},  {2, 13, 1.5f}, {2, 45, 1.5f}, {2, 21, std::nullopt},
      {3, 8, std::nullopt},
      {4, 10, 1.0f}, {4, 12, 0.5f}, {4, 45, 1.0f},
      {5, 16, 1.0f}, {5, 11, 0.5f}, {5, 45, std::nullopt},
      {6, 45, 1.0f}, {7, 14, 0.5f}, {8, 13, 0.3f}, {8, 62, std::nullopt}, {9, 45, 1.0f}, {9, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolutions::background_height(c.group, c.level), c.height) << "group " << c.group << " level " << c.level;
}

// Anything after the digits rejects the name, and a number too large for an int gives no value
// instead of a wrapped one.
TEST(ScreenGroups, SceneNumberIsTheWholeNumberAfterLevel) {
  EXPECT_EQ(Resolutions::scene_number("Level15"), 15);
  EXPECT_EQ(Resolutions::scene_number("Level5"), 5);
  EXPECT_EQ(Resolutions::scene_number("Level"), std::nullopt);
  EXPECT_EQ(Resolutions::scene_number("Level5b"), std::nullopt);
  EXPECT_EQ(Resolutions::scene_number("MainLevel"), std::nullopt);
  EXPECT_EQ(Resolutions::scene_number("Level99999999999"), std::nullopt);
}

// A level with walls, a background and two heroes on one spot, laid out on a chosen screen.
struct LaidOut {
  PlayFixture play;

  // The scene name and level_number are passed separately so that a test can make them disagree.
  // Pemla starts inactive, so its checks also show that a hidden hero is moved.
  LaidOut(const std::string& scene, int level_number, Vec2 screen, float units = 1.0f)
      : play({{scene, R"([
          {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"size": 11.25}}]},
          {"name": "LeftWall", "position": [-15, 1.5]},
          {"name": "RightWall", "position": [15, 1.5]},
          {"name": "Background", "position": [0.5, -0.25]},
          {"name": "Tarvik", "position": [-10.86, -9.48]},
          {"name": "Pemla", "active": false, "position": [-10.86, -9.48]},
          {"name": "Layout", "components": [{"type": "Resolutions", "fields": {
              "leftWall": "/LeftWall", "rightWall": "/RightWall", "BG": "/Background", "Tarvik": "/Tarvik",
              "heroes_beside": ["/Pemla"], "layout_units": )" + std::to_string(units) + R"(,
              "levelNumber": )" + std::to_string(level_number) + "}}]}]"}},
             {}) {
    // Set before loading, so the layout already finds the chosen screen when the scene's first
    // frame runs.
    play.rt().set_screen_size(screen);
    play.load(scene);
    play.frames(1);
  }
  // The name must be that of a root object in the scene above, as the result is dereferenced
  // unchecked.
  SceneObject& at(const std::string& name) { return *play.find_path(name); }
};

void expect_at(SceneObject& o, Vec2 want) {
  EXPECT_NEAR(o.position().x, want.x, 1e-4f) << o.name();
  EXPECT_NEAR(o.position().y, want.y, 1e-4f) << o.name();
}
void expect_scale(SceneObject& o, float s) {
  EXPECT_FLOAT_EQ(o.local_scale().x, s);
  EXPECT_FLOAT_EQ(o.local_scale().y, s);
}

struct PlaceCase {
  Vec2 screen;
  // wall_x is the distance from the centre: the left wall is expected at -wall_x and the right one
  // at +wall_x. The scale applies to both axes.
  float wall_x, scale;
  Vec2 background;
  Vec2 hero;
};

TEST(Layout, EachGroupPlacesWallsBackgroundAndHero) {
  // Level 1 lies in no height range, so the background goes where the group itself puts it.
  const PlaceCase cases[] = {
      {{1920, 1080}, 20.2f, 2.7f, {0.5f, 3}, {-16, -9.48f}},    {{2436, 1125}, 24.62f, 2.7f, {0, 3}, {-19, -9.48f}},
      {{2160, 1080}, 22.74f, 2.5f, {0, 3}, {-18.44f, -9.48f}},  {{2280, 1080}, 24, 2.5f, {0, 3}, {-18.44f, -9.48f}},
      {{2340, 1080}, 24.63f, 2.52f, {0, 3}, {-18.44f, -9.48f}}, {{1830, 1030}, 20.1f, 2.3f, {0, 0}, {-16.5f, -7}},
      {{1920, 1200}, 18.1f, 2.4f, {0.5f, 0.3f}, {-14, -9.48f}}, {{1000, 625}, 24, 2.5f, {0, 3}, {-18.44f, -9.48f}},
  };
  // Group 3 has no row here, because 4:3 leaves the walls and the hero in place; it has its own
  // tests below.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    LaidOut l("Level1", 1, c.screen);
    expect_at(l.at("LeftWall"), {-c.wall_x, 1.5f});
    expect_at(l.at("RightWall"), {c.wall_x, 1.5f});
    expect_at(l.at("Background"), c.background);
    expect_scale(l.at("Background"), c.scale);
    expect_at(l.at("Tarvik"), c.hero);
    expect_at(l.at("Pemla"), c.hero);  // the hero the chooser may show instead
    // One line per load shows that the layout ran exactly once.
    EXPECT_EQ(l.play.lines("Aspect Ratio: "), 1);
  }
}

TEST(Layout, LayoutUnitsScaleEveryPositionButNotTheScale) {
  LaidOut l("Level8", 8, {1830, 1030}, 0.5f);
  expect_at(l.at("LeftWall"), {-10.05f, 1.5f});
  expect_at(l.at("Tarvik"), {-8.25f, -3.5f});
  expect_at(l.at("Background"), {0, 0.5f});
  expect_scale(l.at("Background"), 2.3f);
}

// Group 7 would put the hero at y -7. With hero_on_floor set, only x changes, to -16.5, and the
// scene's own -4.55 stays.
TEST(Layout, AHeroOnTheLevelsFloorKeepsItsHeightInGroup7) {
  PlayFixture play({{"Level1", R"([
      {"name": "Tarvik", "position": [-10.86, -4.55]},
      {"name": "Layout", "components": [{"type": "Resolutions", "fields": {"Tarvik": "/Tarvik", "hero_on_floor": true}}]}])"}},
                   {});
  play.rt().set_screen_size({1830, 1030});
  play.load("Level1");
  play.frames(1);
  expect_at(*play.find("Tarvik"), {-16.5f, -4.55f});
}

TEST(Layout, Level62KeepsItsBackgroundButNotItsWallsOrHero) {
  LaidOut l("Level62", 62, {1920, 1080});
  expect_at(l.at("Background"), {0.5f, -0.25f});
  expect_scale(l.at("Background"), 1.0f);
  expect_at(l.at("LeftWall"), {-20.2f, 1.5f});
  expect_at(l.at("Tarvik"), {-16, -9.48f});
}

// Both groups start from a background y of 3. Group 5 has no height for level 45, so 3 stands,
// while group 4 replaces it with 1. Each temporary LaidOut lives until its position has been read.
TEST(Layout, Level45KeepsHeight3In19By9AndGets1In2By1) {
  EXPECT_NEAR(LaidOut("Level45", 45, {2280, 1080}).at("Background").position().y, 3.0f, 1e-5f);
  EXPECT_NEAR(LaidOut("Level45", 45, {2160, 1080}).at("Background").position().y, 1.0f, 1e-5f);
}

TEST(Layout, FourByThreeFollowsTheSceneNumberOnly) {
  {
    SCOPED_TRACE("level 15: nothing moves");
    // levelNumber is 5 on purpose: if the 4:3 rule read that field instead of the scene name, the
    // background would be scaled to 2.1 here.
    LaidOut l("Level15", 5, {1024, 768});
    expect_scale(l.at("Background"), 1.0f);
    EXPECT_EQ(l.play.lines("Come"), 0);
  }
  for (const int level_number : {5, 15}) {
    SCOPED_TRACE("level 5: only the background's scale, whatever levelNumber says");
    LaidOut l("Level5", level_number, {1024, 768});
    expect_scale(l.at("Background"), 2.1f);
    expect_at(l.at("Background"), {0.5f, -0.25f});
    expect_at(l.at("LeftWall"), {-15, 1.5f});
    expect_at(l.at("RightWall"), {15, 1.5f});
    expect_at(l.at("Tarvik"), {-10.86f, -9.48f});
    // This line is logged only when the scale is applied; the level 15 case expects none.
    EXPECT_EQ(l.play.lines("Come"), 1);
  }
}

// Without a number in the scene name there is nothing to fall back on: the levelNumber of 5 is not
// used, and one message names the component, its object and the scene.
TEST(Layout, FourByThreeInASceneWithoutANumberLeavesItAndSaysWhy) {
  LaidOut l("Bonus", 5, {1024, 768});
  expect_scale(l.at("Background"), 1.0f);
  EXPECT_EQ(l.play.lines("Resolutions on Layout: the scene \"Bonus\" has no level number"), 1);
}

TEST(Layout, UnsetObjectsAreNamedAndTheRestIsLaidOut) {
  PlayFixture play({{"Level1", R"([
      {"name": "LeftWall", "position": [-15, 0]},
      {"name": "Layout", "components": [{"type": "Resolutions", "fields": {"leftWall": "/LeftWall"}}]}])"}},
                   {});
  play.load("Level1");
  play.frames(1);
  // No screen size is set here, so -20.2 relies on the fixture's default screen falling in group
  // 1.
  EXPECT_NEAR(play.find("LeftWall")->position().x, -20.2f, 1e-4f);
  for (const char* field : {"rightWall", "BG", "Tarvik"})
    EXPECT_EQ(play.lines(std::string("Resolutions on Layout: ") + field + " is not set"), 1) << field;
}

}  // namespace
}  // namespace qv::test
