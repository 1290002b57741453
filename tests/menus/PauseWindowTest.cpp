// The pause window shows its rows without a hole whether or not it offers the level's solution:
// the rows keep their order, lie inside the window without touching, the window ends under the
// last row shown, and the arrows walk the rows top to bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/GameSession.h"
#include "level/GameManager.h"
#include "platform/render/PushButton.h"
#include "platform/render/UiFocus.h"
#include "platform/render/UiLayout.h"

namespace qv::game {
namespace {

void run(Runtime& rt, double seconds) {
  const double until = rt.unscaled_time() + seconds;
  while (rt.unscaled_time() < until) rt.run_frame(1.0 / 50);
}

const std::vector<std::vector<std::string>> kRows = {
    {"Title"}, {"Resume"}, {"Retry", "Map"}, {"SoundLabel", "Sound", "MusicLabel", "Music"}, {"ShowSolution"}};

TEST(PauseWindow, RowsFillTheWindowWithAndWithoutTheSolutionOnEveryScreenShape) {
  struct Case {
    Vec2 screen;
    int losses;  // in a row on this level before the pause
    bool offered;
  };
  const std::vector<Case> cases = {
      {{1024, 768}, 0, false}, {{1024, 768}, 2, true},  {{1280, 800}, 1, false}, {{1280, 800}, 3, true},
      {{1920, 1080}, 0, false}, {{1920, 1080}, 2, true}, {{2400, 1080}, 0, false}, {{2400, 1080}, 2, true},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(static_cast<int>(c.screen.x)) + "x" + std::to_string(static_cast<int>(c.screen.y)) + " after " +
                              std::to_string(c.losses) + " losses";
    SessionOptions so;
    so.content_dir = std::string(QV_SOURCE_DIR) + "/content";
    so.echo_log = false;
    so.screen = c.screen;
    GameSession session(std::move(so));
    Runtime& rt = session.runtime();
    rt.load_scene_now("Level2");
    run(rt, 1.0);
    GameManager::_no_losstime = c.losses;
    GameManager::_Levelname = "Level2";
    rt.find_path("ShopOverlay")->set_active(true);
    run(rt, 0.5);  // past the window's pop-in

    std::map<std::string, ScreenRect> rect;
    std::optional<ScreenRect> window;
    for (const UiItem& item : UiLayout::current(rt)) {
      const std::string path = item.object->path();
      if (path == "ShopOverlay/Window" && !item.backdrop) window = item.rect;
      for (const auto& row : kRows)
        for (const auto& name : row)
          if (path == "ShopOverlay/Window/" + name) rect[name] = item.rect;
    }
    ASSERT_TRUE(window) << where;
    EXPECT_EQ(rect.count("ShowSolution"), c.offered ? 1u : 0u) << where;

    std::vector<std::string> shown;
    for (const auto& row : kRows)
      for (const auto& name : row)
        if (rect.count(name)) shown.push_back(name);
    for (const auto& name : shown) {
      const ScreenRect& r = rect[name];
      EXPECT_TRUE(r.x0 >= window->x0 && r.x1 <= window->x1 && r.y0 >= window->y0 && r.y1 <= window->y1) << name << " leaves the window at " << where;
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const ScreenRect& a = rect[shown[i]];
        const ScreenRect& b = rect[shown[j]];
        EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0) << shown[i] << " overlaps " << shown[j] << " at " << where;
      }

    // Each row under the one before; the window's bottom edge as far under the last row as its
    // top edge is over the title, give or take a row's gap.
    float max_gap = 0.0f, last_bottom = window->y1;
    for (const auto& row : kRows) {
      if (!rect.count(row.front())) continue;
      float top = 0.0f, bottom = 1e9f;
      for (const auto& name : row) {
        top = std::max(top, rect[name].y1);
        bottom = std::min(bottom, rect[name].y0);
      }
      EXPECT_LT(top, last_bottom) << row.front() << "'s row is not under the row before it at " << where;
      if (last_bottom != window->y1) max_gap = std::max(max_gap, last_bottom - top);
      last_bottom = bottom;
    }
    const float top_margin = window->y1 - rect["Title"].y1;
    const float bottom_margin = last_bottom - window->y0;
    EXPECT_LE(bottom_margin, top_margin + max_gap) << "a hole under the last row at " << where;

    // The arrows go down the rows in order and up again.
    auto button = [&](const std::string& name) { return rt.find_path("ShopOverlay/Window/" + name)->get_component<PushButton>(); };
    auto below = [&](const std::string& name) {
      const PushButton* b = UiFocusSystem::neighbour(rt, button(name), FocusMove::down);
      return b ? b->object().name() : std::string("nothing");
    };
    EXPECT_TRUE(below("Resume") == "Retry" || below("Resume") == "Map") << where;
    EXPECT_TRUE(below("Retry") == "Sound" || below("Retry") == "Music") << where;
    if (c.offered) {
      EXPECT_EQ(below("Sound"), "ShowSolution") << where;
      const PushButton* up = UiFocusSystem::neighbour(rt, button("ShowSolution"), FocusMove::up);
      ASSERT_NE(up, nullptr) << where;
      EXPECT_TRUE(up->object().name() == "Sound" || up->object().name() == "Music") << where;
    } else {
      EXPECT_EQ(below("Sound"), "nothing") << where;
    }
  }
}

}  // namespace
}  // namespace qv::game
