// Every menu screen fits every screen shape: on the shipped index, MainLevel and Selection at
// 4:3, 16:10, 16:9, 20:9 and a wide short window, every element a player can press and every
// piece of the screen's frame (title, coin panel) lies inside the screen, and no two of them
// overlap. The rectangles are the ones the runner's report gives as screen_rect.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/GameSession.h"
#include "platform/core/HeadlessRun.h"
#include "platform/render/UiLayer.h"
#include "platform/render/UiLayout.h"
#include "support/TempContent.h"

namespace qv::game {
namespace {

const std::string kContent = std::string(QV_SOURCE_DIR) + "/content";
const Vec2 kScreens[] = {{1024, 768}, {1280, 800}, {1920, 1080}, {2400, 1080}, {1200, 400}};

bool inside(const ScreenRect& r, Vec2 screen) {
  constexpr float kSlack = 0.5f;  // rounding of a pixel
  return r.x0 >= -kSlack && r.y0 >= -kSlack && r.x1 <= screen.x + kSlack && r.y1 <= screen.y + kSlack;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  constexpr float kTouch = 0.5f;  // edges that meet do not overlap
  return a.x0 < b.x1 - kTouch && b.x0 < a.x1 - kTouch && a.y0 < b.y1 - kTouch && b.y0 < a.y1 - kTouch;
}

bool covers_screen(const ScreenRect& r, Vec2 screen) { return r.width() >= screen.x - 1 && r.height() >= screen.y - 1; }

std::string describe(const UiItem& i) {
  return i.object->path() + " [" + std::to_string(int(i.rect.x0)) + ", " + std::to_string(int(i.rect.y0)) + ", " +
         std::to_string(int(i.rect.width())) + ", " + std::to_string(int(i.rect.height())) + "]";
}

// The pieces of a screen that must stand clear of each other: its buttons, and what stands
// directly on a canvas (titles, panels), but not what fills the screen behind them.
std::vector<UiItem> pieces(const Runtime& rt, Vec2 screen) {
  std::vector<UiItem> out;
  for (const UiItem& i : UiLayout::build(rt, screen)) {
    if (i.object == &i.layer->object() || covers_screen(i.rect, screen)) continue;
    const bool on_canvas = i.object->parent() == &i.layer->object();
    if (i.button || on_canvas) out.push_back(i);
  }
  return out;
}

bool related(const SceneObject* a, const SceneObject* b) {
  for (const SceneObject* p = a; p; p = p->parent())
    if (p == b) return true;
  for (const SceneObject* p = b; p; p = p->parent())
    if (p == a) return true;
  return false;
}

TEST(ScreenFit, EveryMenuSceneFitsEveryScreenShape) {
  test::TempContent settings;
  setenv("XDG_CONFIG_HOME", settings.dir().c_str(), 1);
  for (const std::string scene : {"index", "MainLevel", "Selection"}) {
    for (const Vec2 screen : kScreens) {
      const std::string where = scene + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
      SessionOptions o;
      o.content_dir = kContent;
      o.echo_log = false;
      o.screen = screen;
      GameSession session(std::move(o));
      Runtime& rt = session.runtime();
      rt.load_scene_now(scene);
      run_for(rt, 1.0, 1.0 / 60.0);
      const auto items = pieces(rt, screen);
      ASSERT_GT(items.size(), 3u) << where;
      for (const UiItem& i : items) EXPECT_TRUE(inside(i.rect, screen)) << where << ": " << describe(i) << " leaves the screen";
      for (size_t a = 0; a < items.size(); ++a) {
        for (size_t b = a + 1; b < items.size(); ++b) {
          if (related(items[a].object, items[b].object)) continue;
          EXPECT_FALSE(overlap(items[a].rect, items[b].rect)) << where << ": " << describe(items[a]) << " overlaps " << describe(items[b]);
        }
      }
    }
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace qv::game
