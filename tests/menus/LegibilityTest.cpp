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
  // The height in pixels of `text` broken at spaces into lines of at most `width` pixels at that
  // size; a word wider than the width alone makes it too high to fit anything.
  int wrapped_height(const std::string& text, int pixel_size, bool bold, int width) {
    TTF_Font* f = font(pixel_size, bold);
    if (!f) return -1;
    auto wide = [&](const std::string& s) {
      int w = 0, h = 0;
      return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : width + 1;
    };
    int lines = 1;
    std::string line;
    size_t at = 0;
    while (at <= text.size()) {
      const size_t end = std::min(text.find(' ', at), text.size());
      const std::string word = text.substr(at, end - at);
      const std::string longer = line.empty() ? word : line + " " + word;
      if (wide(longer) <= width) {
        line = longer;
      } else {
        if (wide(word) > width) return 1 << 20;
        ++lines;
        line = word;
      }
      at = end + 1;
    }
    return lines * TTF_FontLineSkip(f);
  }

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

// The replay's badge says what plays (on one line) and, in place of its key hint, a warning (on
// as many lines as its label has room for), on a small screen and a wide one.
TEST(Legibility, TheReplayBadgesWordsFitTheirLabels) {
  struct Case {
    const char* label;
    const char* text;
  };
  const Case cases[] = {
      {"Panel/Title", "Replay"},
      {"Panel/Title", "Solution"},
      {"Panel/Hint", "Enter: skip to the end    Esc: stop"},
      {"Panel/Hint", "Found on an earlier version of this level: it may not win"},
      {"Panel/Hint", "recorded on another version of Level22; it may not end the same way"},
      {"Panel/Hint", "recorded on version 0.10.0 of the game (this is 0.11.0); it may not end the same way"},
  };
  Fonts fonts;
  for (Vec2 screen : {Vec2{1024, 768}, kScreen, Vec2{2400, 1080}}) {
    SessionOptions so;
    so.content_dir = std::string(QV_SOURCE_DIR) + "/content";
    so.echo_log = false;
    so.screen = screen;
    GameSession session(std::move(so));
    Runtime& rt = session.runtime();
    SceneObject* badge = rt.instantiate(TemplateRef{"Replay Badge"});
    ASSERT_NE(badge, nullptr);
    for (const Case& c : cases) {
      SceneObject* o = badge->find_descendant(c.label);
      ASSERT_NE(o, nullptr) << c.label;
      o->get_component<TextLabel>()->text = c.text;
      rt.structure_changed();
      for (const UiItem& it : UiLayout::build(rt, screen)) {
        if (it.object != o) continue;
        const int size = static_cast<int>(std::lround(std::clamp(it.text->font_size * it.scale.y, 1.0f, static_cast<float>(TextCache::kMaxPixelSize))));
        const int room = static_cast<int>(std::ceil(it.rect.width()));
        const int high = it.text->wrap ? fonts.wrapped_height(c.text, size, it.text->bold, room)
                                       : fonts.wrapped_height(c.text, size, it.text->bold, 1 << 20);
        EXPECT_LE(high, static_cast<int>(std::ceil(it.rect.height()))) << "\"" << c.text << "\" is too high for " << c.label << " at " << screen.x << "x" << screen.y;
        if (!it.text->wrap) EXPECT_LE(fonts.wrapped_height(c.text, size, it.text->bold, room), high) << "\"" << c.text << "\" is too wide for " << c.label << " at " << screen.x << "x" << screen.y;
      }
    }
  }
}

}  // namespace
}  // namespace qv::game
