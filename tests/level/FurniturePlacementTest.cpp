// The level furniture stays out of the puzzle: in every shipped level, on a screen of each of the
// nine layout groups, the countdown, the skip button and the auto-shoot buttons cover no Grulk,
// barrel, door button or portal. New levels are picked up from the build list by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameSession.h"
#include "layout/Resolutions.h"
#include "platform/core/Camera.h"
#include "platform/core/HeadlessRun.h"
#include "platform/physics/BoxShape.h"
#include "platform/render/UiLayout.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";

struct GroupScreen {
  int group;
  Vec2 size;
};
const GroupScreen kGroups[] = {{1, {1920, 1080}}, {2, {2436, 1125}}, {3, {1024, 768}}, {4, {2160, 1080}}, {5, {2280, 1080}},
                               {6, {2340, 1080}}, {7, {1464, 824}},  {8, {1280, 800}}, {9, {2400, 1080}}};

// The levels of the build list: what a player can reach.
std::vector<std::string> shipped_levels() {
  std::ifstream in(kContent + "/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  std::vector<std::string> out;
  for (const auto& scene : build.at("scenes")) {
    const std::string name = scene.get<std::string>();
    if (name.rfind("Level", 0) == 0 && Resolutions::scene_number(name)) out.push_back(name);
  }
  return out;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string text(const ScreenRect& r) {
  return "[" + std::to_string(int(r.x0)) + ", " + std::to_string(int(r.y0)) + ", " + std::to_string(int(r.width())) + ", " +
         std::to_string(int(r.height())) + "]";
}

// What a player must see of the puzzle: its collider's outline on screen.
std::optional<ScreenRect> on_screen(const SceneObject& o, const Camera& cam, Vec2 screen) {
  const auto* box = o.get_component<BoxShape>();
  if (!box) return std::nullopt;
  ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec2 p : box->outline().points) {
    const Vec2 s = cam.world_to_screen(o.transform_point(p), screen);
    r.x0 = std::min(r.x0, s.x), r.y0 = std::min(r.y0, s.y), r.x1 = std::max(r.x1, s.x), r.y1 = std::max(r.y1, s.y);
  }
  return r;
}

TEST(FurniturePlacement, TheCountdownSkipAndAutoShootButtonsCoverNoPartOfAnyPuzzle) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  const auto levels = shipped_levels();
  ASSERT_GE(levels.size(), 11u);
  for (const GroupScreen& g : kGroups)
    ASSERT_EQ(Resolutions::group_for(int(g.size.x), int(g.size.y)).number, g.group) << g.size.x << "x" << g.size.y;
  for (const std::string& level : levels) {
    for (const GroupScreen& g : kGroups) {
      const std::string where = level + " on group " + std::to_string(g.group);
      SessionOptions o;
      o.content_dir = kContent;
      o.echo_log = false;
      o.screen = g.size;
      GameSession session(std::move(o));
      Runtime& rt = session.runtime();
      rt.load_scene_now(level);
      run_for(rt, 1.0, 1.0 / 60.0);
      // The skip offer shows only after two losses: show it as it would be.
      for (const char* hidden : {"Canvas/SkipButton"})
        if (SceneObject* obj = rt.find_path(hidden)) obj->set_active(true);
      const Camera* cam = Camera::main_camera(rt);
      ASSERT_NE(cam, nullptr) << where;
      std::vector<std::pair<std::string, ScreenRect>> furniture;
      for (const UiItem& item : UiLayout::build(rt, g.size)) {
        const std::string name = item.object->name();
        if (name == "Countdown" || name == "SkipButton" || name == "AutoShootButton") furniture.emplace_back(item.object->path(), item.rect);
      }
      ASSERT_GE(furniture.size(), 2u) << where << ": the countdown and the skip button";
      int puzzle = 0;
      for (const char* tag : {"Alien", "Explosive", "button", "portal"}) {
        for (SceneObject* piece : rt.find_all_with_tag(tag)) {
          const auto rect = on_screen(*piece, *cam, g.size);
          if (!rect) continue;
          ++puzzle;
          for (const auto& [path, f] : furniture)
            EXPECT_FALSE(overlap(f, *rect)) << where << ": " << path << " " << text(f) << " covers " << piece->path() << " " << text(*rect);
        }
      }
      EXPECT_GT(puzzle, 0) << where;
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
