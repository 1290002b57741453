/*
 * Picks a layout group from the screen's pixel size and aspect ratio, then places a level's walls,
 * background and heroes by that group's values. on_create checks layout_units and takes the hero
 * reference; on_scene_start finds the group and hands it to lay_out_group, or to
 * lay_out_four_by_three for group 3. Positions from the table are multiplied by layout_units,
 * scales are not. An unset reference is skipped, so the rest is still laid out.
 */
#include "layout/Resolutions.h"

#include "platform/core/TypeRegistry.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace qv::game {

namespace {

// Rounds halves to the even neighbour, as the ratio search needs (the default rounding mode).
double round_to(double v, double scale) { return std::nearbyint(v * scale) / scale; }

struct Size {
  int w, h;
};

bool size_is(int w, int h, std::initializer_list<Size> sizes) {
  for (const Size& s : sizes)
    if (s.w == w && s.h == h) return true;
  return false;
}

// Exact float equality works here because the terms are whole numbers: GetAspectRatio returns a
// multiple only when rounding it to two decimals and to none gives the same value.
bool ratio_is(const Resolutions::Ratio& r, std::initializer_list<Resolutions::Ratio> ratios) {
  for (const auto& q : ratios)
    if (q == r) return true;
  return false;
}

bool in(int n, int lo, int hi) { return n >= lo && n <= hi; }

// A stream prints 16 as "16", where std::to_string would give "16.000000".
std::string text(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

void Resolutions::describe(TypeBuilder<Resolutions>& t) {
  t.field("leftWall", &Resolutions::leftWall)
      .field("rightWall", &Resolutions::rightWall)
      .field("BG", &Resolutions::BG)
      .field("Tarvik", &Resolutions::Tarvik)
      .field("levelNumber", &Resolutions::levelNumber)
      .field("layout_units", &Resolutions::layout_units)
      .field("heroes_beside", &Resolutions::heroes_beside)
      .field("hero_on_floor", &Resolutions::hero_on_floor);
}

// Tries denominators from 1 up and returns the first that makes the ratio whole to two decimals:
// 1920 x 1080 gives 1.7778 * 9 = 16.00, so {16, 9}.
Resolutions::Ratio Resolutions::GetAspectRatio(int x, int y) {
  // A screen with no height has no shape: it matches no group and gets the default layout.
  if (y <= 0 || x <= 0) return {0.0f, 1.0f};
  const float r = static_cast<float>(x) / static_cast<float>(y);
  // The multiplier y always lands within float error of the whole number x, so the search ends.
  for (int a = 1; a <= y; ++a) {
    const float v = r * static_cast<float>(a);
    // The two-decimal tolerance can stop before the exact reduced fraction: 1334 x 750 is 667:375,
    // but 1.77867 * 122 = 216.997 rounds to 217.00, so the result is {217, 122}. The ratio lists
    // in group_for hold such pairs, so changing the rounding changes which group a screen gets.
    const double two = round_to(v, 100.0);
    if (two == round_to(v, 1.0)) return {static_cast<float>(two), static_cast<float>(a)};
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

// The first match wins, so the order of the tests is part of the table. The values in braces fill
// Group in the order of its fields, and those left out keep their defaults.
Resolutions::Group Resolutions::group_for(int w, int h) {
  const Ratio r = GetAspectRatio(w, h);
  if (size_is(w, h, {{1136, 640}, {1334, 750}, {1920, 1080}}) || ratio_is(r, {{71, 40}, {217, 122}, {16, 9}}))
    return {1, 20.2f, 2.7f, true, 0.0f, 3.0f, -16.0f};
  if (size_is(w, h, {{2436, 1125}, {2688, 1242}, {1792, 828}}) || ratio_is(r, {{275, 127}, {145, 67}}))
    return {2, 24.62f, 2.7f, false, 0.0f, 3.0f, -19.0f};
  // The number is enough here: on_scene_start sends group 3 to its own layout, which reads none of
  // the other fields.
  if (ratio_is(r, {{4, 3}})) return {3};
  if (ratio_is(r, {{2, 1}})) return {4, 22.74f, 2.5f, false, 0.0f, 3.0f, -18.44f};
  if (ratio_is(r, {{19, 9}, {287, 136}, {207, 98}}) || size_is(w, h, {{2280, 1080}}) || ratio_is(r, {{306, 145}}))
    return {5, 24.0f, 2.5f, false, 0.0f, 3.0f, -18.44f};
  if (ratio_is(r, {{13, 6}}) || size_is(w, h, {{2340, 1080}})) return {6, 24.63f, 2.52f, false, 0.0f, 3.0f, -18.44f};
  // The one group that sets a hero height; with the others the hero keeps its own y.
  if (ratio_is(r, {{183, 103}, {185, 104}, {322, 181}, {254, 143}}))
    return {7, 20.1f, 2.3f, false, 0.0f, 0.0f, -16.5f, true, -7.0f};
  // Matched by exact size alone: another 8:5 screen, such as 1600 x 1000, goes on to group 9.
  if (size_is(w, h, {{1920, 1200}, {1440, 900}, {1280, 800}, {1680, 1050}, {2560, 1600}}))
    return {8, 18.1f, 2.4f, true, 0.0f, 0.3f, -14.0f};
  return {9, 24.0f, 2.5f, false, 0.0f, 3.0f, -18.44f};
}

// Gives a height that replaces the group's background_y for some level numbers. In group 4, level
// 8 gets 1.0, level 12 gets 0.5 and level 30 gets none, which leaves the background at 3.0.
std::optional<float> Resolutions::background_height(int group, int n) {
  const bool low = in(n, 6, 10) || in(n, 16, 20);
  const bool mid = in(n, 11, 15);
  const bool forties = in(n, 41, 50);
  switch (group) {
    case 1:
      if (low || forties) return 1.7f;
      if (mid) return 1.5f;
      return std::nullopt;
    case 2:
      if (in(n, 6, 20) || forties) return 1.5f;
      return std::nullopt;
    case 4:
    case 6:
    case 7:
    case 9:
      if (low || forties) return 1.0f;
      if (mid) return 0.5f;
      return std::nullopt;
    case 5:
      if (low) return 1.0f;
      if (mid) return 0.5f;
      return std::nullopt;
    case 8:
      if (in(n, 6, 20) || forties) return 0.3f;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Skips five characters without checking what they are, then needs the whole rest to be a number:
// "Level12" gives 12, while "Level", "Level12b" and a number too big for int give none.
std::optional<int> Resolutions::scene_number(const std::string& scene_name) {
  if (scene_name.size() <= 5) return std::nullopt;
  const char* begin = scene_name.data() + 5;
  const char* end = scene_name.data() + scene_name.size();
  int n = 0;
  const auto [rest, error] = std::from_chars(begin, end, n);
  if (error != std::errc{} || rest != end) return std::nullopt;
  return n;
}

void Resolutions::report_unset(const char* field) {
  log("Resolutions on " + object().path() + ": " + field + " is not set, so the layout leaves it as it is");
}

void Resolutions::on_create() {
  // NaN compares false with everything, so the test for a finite value is needed beside the one
  // for zero and below.
  if (!std::isfinite(layout_units) || layout_units <= 0.0f) {
    log("Resolutions on " + object().path() + ": layout_units must be above 0; 1 is used");
    layout_units = 1.0f;
  }
  // The hero is a scene object that the chooser, the arrow and the portals find by its name, so
  // it is laid out where it stands instead of being copied: a copy would put a second hero with
  // the same name on the field.
  tarvik = Tarvik;
  if (SceneObject* hero = Tarvik.get()) hero->set_active(true);
}

void Resolutions::on_scene_start() {
  const Vec2 screen = runtime().screen_size();
  // The group table compares whole pixels, so a fractional size is rounded first.
  const int w = static_cast<int>(std::lround(screen.x));
  const int h = static_cast<int>(std::lround(screen.y));
  const Ratio r = GetAspectRatio(w, h);
  log("Aspect Ratio: (" + text(r.first) + ", " + text(r.second) + ")");
  const Group g = group_for(w, h);
  if (g.number == 3)
    lay_out_four_by_three();
  else
    lay_out_group(g);
}

void Resolutions::lay_out_group(const Group& g) {
  const float u = layout_units;
  // The walls mirror each other about x = 0 and keep their own heights: in group 1 with
  // layout_units 0.5 they go to -10.1 and 10.1.
  if (SceneObject* wall = leftWall.get())
    wall->set_position({-g.wall_x * u, wall->position().y});
  else
    report_unset("leftWall");
  if (SceneObject* wall = rightWall.get())
    wall->set_position({g.wall_x * u, wall->position().y});
  else
    report_unset("rightWall");

  SceneObject* bg = BG.get();
  if (!bg) report_unset("BG");
  // Level 62 keeps its background as built; no range in background_height reaches 62 either, so
  // the last step leaves it alone too.
  if (bg && levelNumber != 62) {
    bg->set_local_scale({g.background_scale, g.background_scale});
    bg->set_position({g.background_keeps_x ? bg->position().x : g.background_x * u, g.background_y * u});
  }

  auto place = [&](SceneObject& hero) {
    hero.set_position({g.hero_x * u, g.sets_hero_y && !hero_on_floor ? g.hero_y * u : hero.position().y});
  };
  if (SceneObject* hero = tarvik.get())
    place(*hero);
  else
    report_unset("Tarvik");
  for (const ObjectRef& other : heroes_beside)
    if (SceneObject* hero = other.get()) place(*hero);

  // Must come after the general placement, whose y it replaces: in group 4, level 8 with
  // layout_units 0.5 first gets 1.5, then 0.5. The x is read back, so it stays as just set.
  if (bg)
    if (const auto height = background_height(g.number, levelNumber)) bg->set_position({bg->position().x, *height * u});
}

void Resolutions::lay_out_four_by_three() {
  const std::string& scene = runtime().active_scene_name();
  const auto n = scene_number(scene);
  if (!n) {
    log("Resolutions on " + object().path() + ": the scene \"" + scene +
        "\" has no level number after its first five characters, so the 4:3 layout leaves it as it is");
    return;
  }
  // The number comes from the scene's name here, not from levelNumber. Levels 11 to 20 stay as
  // built; the others get a new background scale and no new positions.
  if (in(*n, 11, 20)) return;
  if (SceneObject* bg = BG.get())
    bg->set_local_scale({2.1f, 2.1f});
  else
    report_unset("BG");
  log("Come");
}

}  // namespace qv::game
