// Text a handheld player can read: on a 1280x800 screen no drawn letter of any label of the
// menus, their panels, a level and its windows is under 12 pixels high. Heights are those of the
// letters as DejaVu Sans draws them at the size the label is drawn (its lowest letters, such as
// "x", decide), so a label made small by its own scale or a parent's counts as drawn.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <functional>
#include <map>

#include "game/GameSession.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextLabel.h"
#include "platform/render/UiLayout.h"

namespace qv::game {
namespace {

constexpr int kMinLetter = 12;
const Vec2 kScreen{1280, 800};

class Fonts {
 public:
  Fonts() { TTF_Init(); }
  ~Fonts() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    TTF_Quit();
  }
  // The height in pixels of the lowest letter or digit of `text` drawn at that size; -1 for text
  // without any.
  int lowest_letter(const std::string& text, int pixel_size, bool bold) {
    TTF_Font* f = font(pixel_size, bold);
    if (!f) return -1;
    int lowest = -1;
    for (unsigned char c : text) {
      if (!std::isalnum(c)) continue;  // multi-byte letters are drawn at the same size as their neighbours
      int minx, maxx, miny, maxy, advance;
      if (TTF_GlyphMetrics(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
      const int h = maxy - miny;
      if (lowest < 0 || h < lowest) lowest = h;
    }
    return lowest;
  }

 private:
  TTF_Font* font(int size, bool bold) {
    auto& f = fonts_[{size, bold}];
    if (!f) f = TTF_OpenFont((std::string("/usr/share/fonts/truetype/dejavu/") + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).c_str(), size);
    return f;
  }
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

void run(Runtime& rt, double seconds) {
  const double until = rt.unscaled_time() + seconds;
  while (rt.unscaled_time() < until) rt.run_frame(1.0 / 50);
}

void show(Runtime& rt, const char* path) {
  if (SceneObject* o = rt.find_path(path)) o->set_active(true);
  else ADD_FAILURE() << "no " << path;
}

TEST(Legibility, NoLetterOfAnyLabelIsUnder12PixelsAt1280x800) {
  struct Screen {
    const char* scene;
    std::vector<const char*> panels;  // shown before measuring
    const char* timeline = nullptr;
  };
  const Screen screens[] = {
      {"index", {}},
      {"index", {"Canvas/Settings"}},
      {"index", {}, R"({"events": [{"t": 1.1, "key": "back"}]})"},
      {"index", {}, R"({"events": [{"t": 0.5, "key": "tab"}]})"},  // the focus hint
      {"MainLevel", {}},
      {"Selection", {}},
      {"Selection", {"Canvas/Confirm"}},
      {"Selection", {"Canvas/NotEnough"}},
      {"Level1", {}},
      {"Level1", {"TutorialCanvas/Practice"}},
      {"Level2", {"ShopOverlay"}},
      {"Level2", {"Canvas/WinWindow", "Canvas/WinWindow/Star1", "Canvas/WinWindow/Star2", "Canvas/WinWindow/Star3"}},
      {"Level2", {"Canvas/LoseWindow"}},
      {"Level2", {"Canvas/SkipButton"}},
  };
  Fonts fonts;
  for (const Screen& s : screens) {
    SessionOptions so;
    so.content_dir = std::string(QV_SOURCE_DIR) + "/content";
    so.echo_log = false;
    so.screen = kScreen;
    if (s.timeline) so.timeline = InputTimeline::parse(nlohmann::json::parse(s.timeline), "timeline");
    GameSession session(std::move(so));
    Runtime& rt = session.runtime();
    rt.load_scene_now(s.scene);
    run(rt, 1.0);
    for (const char* p : s.panels) show(rt, p);
    run(rt, 1.5);  // windows that grow in have grown
    int measured = 0;
    for (const UiItem& it : UiLayout::build(rt, kScreen)) {
      const TextLabel* label = it.text;
      if (!label || label->text.empty() || !(label->color.a > 0.0f)) continue;
      const ScreenRect& r = it.rect;
      if (r.x1 <= 0 || r.y1 <= 0 || r.x0 >= kScreen.x || r.y0 >= kScreen.y) continue;  // not on the screen
      const int size = static_cast<int>(std::lround(std::clamp(label->font_size * it.scale.y, 1.0f, static_cast<float>(TextCache::kMaxPixelSize))));
      const int h = fonts.lowest_letter(label->text, size, label->bold);
      if (h < 0) continue;
      ++measured;
      EXPECT_GE(h, kMinLetter) << it.object->path() << " in " << s.scene << ": \"" << label->text << "\" has letters " << h
                               << " pixels high (font_size " << label->font_size << ", drawn at " << size << " px)";
    }
    EXPECT_GT(measured, 0) << s.scene;
  }
}

}  // namespace
}  // namespace qv::game
