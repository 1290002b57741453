// World and UI drawing checked by pixels in a software-rendered frame.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>

#include "platform/render/ArtCache.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SpriteVisual.h"
#include "platform/render/TextLabel.h"
#include "platform/render/SceneKit.h"

namespace qv {
namespace {

using nlohmann::json;
using testing::TempContent;
using testing::World;

// Draws small scenes in software and compares single pixels, rasterisation counters and log lines
// with expected values. SetUp writes flat-coloured pictures into a temporary content folder;
// world() then stores a scene there, loads it and runs one frame. A test puts a FrameCapture on
// that world's runtime and render system, and captures again after each change to see what was
// redrawn. The counters are running totals for one world, so the order of steps within a test
// matters. Colours are packed as 0xRRGGBB.
constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Compares the three colour channels one by one and ignores the top byte. With the default
// tolerance a red of 0xF4 still passes for 0xFF (11 apart), while 0xF2 (13 apart) does not. The
// casts to int keep the difference from wrapping below zero.
bool near(uint32_t a, uint32_t b, int tol = 12) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tol) return false;
  return true;
}

// Size 1 is half the view height: 200 rows show 2 world units, which gives 100 pixels per unit.
// The black background makes kBlack mean that nothing was drawn at a pixel.
json camera(json position = {0, 0}) {
  return {{"name", "Camera"}, {"position", position},
          {"components", {{{"type", "Camera"}, {"fields", {{"size", 1}, {"background", "#000000"}}}}}}};
}

// Entries in fields go to the SpriteVisual component, those in extra to the object itself, such as
// position, scale or active. The art argument replaces a sprite given in fields, and extra is
// applied last, so it would replace even the name or the components.
json sprite(const std::string& name, const std::string& art, json fields = json::object(), json extra = json::object()) {
  fields["sprite"] = art;
  json o{{"name", name}, {"components", {{{"type", "SpriteVisual"}, {"fields", fields}}}}};
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

class Drawing : public ::testing::Test {
 protected:
  // The pictures differ in shape as well as colour: blue is twice as wide as high and green twice
  // as high as wide, so swapped or ignored sides show up in the pixels.
  void SetUp() override {
    content.write("art/red.svg", testing::solid_svg(100, 100, "#ff0000"));
    content.write("art/blue.svg", testing::solid_svg(200, 100, "#0000ff"));
    content.write("art/white.svg", testing::solid_svg(100, 100, "#ffffff"));
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 50, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    // SDL_MapRGB sets full alpha for a format that has an alpha channel, so the PNG is opaque.
    SDL_FillRect(png, nullptr, SDL_MapRGB(png->format, 0, 255, 0));
    IMG_SavePNG(png, (content.root() / "art" / "green.png").string().c_str());
    SDL_FreeSurface(png);
  }
  // Each call writes the scene over the previous "Test" and starts a new world on the same content
  // folder, so a test can simulate several runs in a row.
  std::unique_ptr<World> world(json objects) {
    content.scene("Test", objects);
    auto w = std::make_unique<World>(content.root(), register_render_types, install_render_systems);
    w->rt().load_scene_now("Test");
    w->rt().run_frame(1.0 / 60);
    return w;
  }
  // A member of the fixture, so the folder outlives the worlds that a test body creates on it.
  TempContent content;
};

// Screen 400x200, camera size 1: 100 pixels per world unit, world (0, 0) at pixel (200, 100).
TEST_F(Drawing, WorldSpritesLandWhereTheirTransformSays) {
  struct Case {
    const char* name;
    json objects;
    // Column, row counted from the top, and expected colour; world y points up, so a higher object
    // has a smaller row.
    std::vector<std::tuple<int, int, uint32_t>> pixels;
  };
  // Most probes sit just inside and just outside an expected edge. The natural red picture is 100
  // pixels wide and covers columns 150 to 250, so 245 is red and 255 black. Blue with size {1, 0}
  // gets height 0.5, rows 75 to 125. A pivot of {0, 0} puts red's lower left corner at the centre,
  // so it fills columns 200 to 300 and rows 0 to 100. The line of width 0.2 covers rows 90 to 110.
  const Case cases[] = {
      {"natural size", {sprite("R", "art/red.svg")}, {{200, 100, kRed}, {245, 100, kRed}, {255, 100, kBlack}}},
      {"size in world units", {sprite("R", "art/red.svg", {{"size", {2, 1}}})}, {{290, 100, kRed}, {200, 160, kBlack}}},
      {"one size side follows the picture's shape", {sprite("B", "art/blue.svg", {{"size", {1, 0}}})}, {{200, 120, kBlue}, {200, 130, kBlack}}},
      {"object scale", {sprite("R", "art/red.svg", json::object(), {{"scale", {0.5, 0.5}}})}, {{220, 100, kRed}, {230, 100, kBlack}}},
      {"higher sorting order on top",
       {sprite("R", "art/red.svg", {{"sorting_order", 1}}), sprite("B", "art/blue.svg", {{"sorting_order", 0}})},
       {{200, 100, kRed}, {280, 100, kBlue}}},
      {"equal orders keep scene order", {sprite("R", "art/red.svg"), sprite("B", "art/blue.svg")}, {{200, 100, kBlue}}},
      {"pivot at the bottom-left corner", {sprite("R", "art/red.svg", {{"pivot", {0, 0}}})}, {{250, 50, kRed}, {150, 150, kBlack}}},
      {"flip mirrors about the pivot", {sprite("R", "art/red.svg", {{"pivot", {0, 0.5}}, {"flip_x", true}})}, {{150, 100, kRed}, {250, 100, kBlack}}},
      {"rotation turns counter-clockwise", {sprite("B", "art/blue.svg", json::object(), {{"rotation", 90}})}, {{200, 185, kBlue}, {290, 100, kBlack}}},
      {"alpha 0 hides", {sprite("R", "art/red.svg", {{"color", {1, 0, 0, 0}}})}, {{200, 100, kBlack}}},
      {"a PNG at its natural size", {sprite("G", "art/green.png")}, {{220, 140, kGreen}, {230, 100, kBlack}, {200, 155, kBlack}}},
      {"colour multiplies the picture", {sprite("W", "art/white.svg", {{"color", "#00ff00"}})}, {{200, 100, kGreen}}},
      {"hidden object draws nothing", {sprite("R", "art/red.svg", json::object(), {{"active", false}})}, {{200, 100, kBlack}}},
      {"a line between world points",
       {{{"name", "Aim"}, {"components", {{{"type", "LineVisual"}, {"fields", {{"points", {{-1, 0}, {1, 0}}}, {"width", 0.2}, {"color", "#00ff00"}, {"end_color", "#00ff00"}}}}}}}},
       {{150, 100, kGreen}, {150, 108, kGreen}, {150, 115, kBlack}, {310, 100, kBlack}}},
  };
  for (const Case& c : cases) {
    // The camera is added here, so a case lists only what it draws.
    json objects = json::array({camera()});
    for (const auto& o : c.objects) objects.push_back(o);
    auto w = world(objects);
    FrameCapture cap(w->rt(), *w->rt().system<RenderSystem>());
    ASSERT_TRUE(cap.ok()) << cap.error();
    cap.capture();
    for (const auto& [x, y, want] : c.pixels)
      EXPECT_TRUE(near(cap.pixel(x, y), want)) << c.name << ": pixel (" << x << ", " << y << ") is " << std::hex << cap.pixel(x, y)
                                               << ", expected " << want;
  }
}

TEST_F(Drawing, CameraPositionMovesTheWorld) {
  auto w = world({camera({1, 0}), sprite("R", "art/red.svg")});
  FrameCapture cap(w->rt(), *w->rt().system<RenderSystem>());
  cap.capture();
  // With the camera at x = 1, world (0, 0) moves 100 pixels left to column 100, and the screen
  // centre shows the empty world (1, 0).
  EXPECT_TRUE(near(cap.pixel(100, 100), kRed));
  EXPECT_TRUE(near(cap.pixel(200, 100), kBlack));
}

TEST_F(Drawing, SvgIsRasterisedAgainOnlyWhenItsDrawnSizeChangesByABucket) {
  auto w = world({camera(), sprite("R", "art/red.svg")});
  auto& render = *w->rt().system<RenderSystem>();
  FrameCapture cap(w->rt(), render);
  SceneObject* r = w->rt().find("R");
  struct Step {
    float scale;
    uint64_t rasterisations;
  };
  // 1.0 -> 1.03 stays in the bucket; 2.0 needs a new picture; back to 1.0 reuses the first.
  for (const Step s : {Step{1.0f, 1}, Step{1.03f, 1}, Step{2.0f, 2}, Step{1.0f, 2}}) {
    r->set_local_scale({s.scale, s.scale});
    cap.capture();
    // The total stays at 2 on the way back to 1.0, so the first picture must have been kept when
    // the larger one was made.
    EXPECT_EQ(render.stats().sprite_rasterisations, s.rasterisations) << "scale " << s.scale;
  }
  // The grown sprite is drawn from a sharp picture: its edge is where the new size puts it.
  r->set_local_scale({2, 2});
  cap.capture();
  // At scale 2 the right edge is at column 300, at scale 1 it was at 250, so this pixel is red
  // only at the new size.
  EXPECT_TRUE(near(cap.pixel(295, 100), kRed));
}

// A second run draws from the rasters the first kept on disk, pixel for pixel; a kept file
// that was damaged is rasterised again, said once, and drawn the same.
TEST_F(Drawing, ArtKeptOnDiskIsDrawnAgainWithoutRasterising) {
  // The cache object is shared by all runs, while each run gets a new world and render system;
  // only what the cache holds carries over.
  const auto cache = std::make_shared<ArtCache>(content.root() / "cache");
  const json scene = {camera(), sprite("R", "art/red.svg", {{"size", {1.5, 1}}}), sprite("B", "art/blue.svg", {{"size", {1, 0}}}, {{"position", {-1, 0}}}),
                      sprite("G", "art/green.png", json::object(), {{"position", {1.2, 0.3}}})};
  struct Run {
    const char* what;
    std::function<void()> before;
    uint64_t rasterisations;
    uint64_t disk_hits;
  };
  // The order matters, as the later runs read what the cold one saved. With one raster damaged,
  // the PNG and that SVG are rasterised (2), and two natural sizes and the other raster come from
  // disk (3).
  const Run runs[] = {
      {"cold", [] {}, 3, 0},  // the PNG counts once; the two SVGs at their drawn sizes
      {"warm", [] {}, 1, 4},  // the PNG is read as ever; both SVGs' sizes and rasters from disk
      {"one raster damaged",
       [&] {
         // Directory order is unspecified, so either SVG's raster may be hit; the expected counts
         // are the same for both. Natural-size entries are skipped because losing one would change
         // the counts differently.
         for (const auto& e : std::filesystem::directory_iterator(cache->dir()))
           if (e.path().filename().string().find("natural") == std::string::npos) {
             // The temporary stream closes at the end of this statement, so the damage is on disk
             // before the next world draws.
             std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << "garbage";
             break;
           }
       },
       2, 3},
  };
  std::vector<uint32_t> first;
  for (const Run& r : runs) {
    r.before();
    auto w = world(scene);
    auto& render = *w->rt().system<RenderSystem>();
    // Has to come before the first capture. The warm run's count of 1 also relies on the frame run
    // inside world() rasterising no sprites, as the cache is not yet set then.
    render.set_art_cache(cache);
    FrameCapture cap(w->rt(), render);
    cap.capture();
    EXPECT_EQ(render.stats().sprite_rasterisations, r.rasterisations) << r.what;
    EXPECT_EQ(render.stats().sprite_disk_reads, r.disk_hits) << r.what;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) pixels.push_back(cap.pixel(x, y));
    // The cold run's picture is the reference for the later ones, which must match it exactly,
    // without the tolerance of near().
    if (first.empty()) first = pixels;
    EXPECT_TRUE(pixels == first) << r.what << ": drawn differently";
    // A count of 2 serves here as the mark of the damaged run; another run expected to rasterise
    // twice would also be expected to log a line.
    EXPECT_EQ(w->count_logged("Art cache: "), r.rasterisations == 2 ? 1 : 0) << r.what;
  }
}

TEST_F(Drawing, TextIsDrawnAndRasterisedOnlyWhenItChanges) {
  json label{{"name", "Label"},
             {"components",
              {{{"type", "UiFrame"}, {"fields", {{"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}}}},
               {{"type", "TextLabel"}, {"fields", {{"text", "Hello"}, {"font_size", 60}, {"color", "#ffffff"}}}}}}};
  // The reference size equals the screen, so one UI unit is one pixel and font size 60 means 60
  // pixels.
  json canvas{{"name", "Canvas"},
              {"components", {{{"type", "UiLayer"}, {"fields", {{"reference_size", {400, 200}}}}}}},
              {"children", json::array({label})}};
  auto w = world(json::array({camera(), canvas}));
  auto& render = *w->rt().system<RenderSystem>();
  FrameCapture cap(w->rt(), render);
  cap.capture();
  int lit = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      // Compared exactly, so even a faint edge pixel outside the middle band fails the test.
      const bool on = cap.pixel(x, y) != kBlack;
      // Centred text 60 px high stays in the middle band.
      if (y > 55 && y < 145 && x > 100 && x < 300) lit += on;
      else outside += on;
    }
  EXPECT_GT(lit, 500);
  EXPECT_EQ(outside, 0);

  auto* text = w->rt().find("Canvas/Label")->get_component<TextLabel>();
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t rasterisations;
  };
  // The first capture above already counted 1. Fading adds nothing, while a change of text or of
  // red, green and blue adds one each; the new colour also sets alpha back to 1.
  const Step steps[] = {
      {"unchanged", [] {}, 1},
      {"fading changes only alpha", [&] { text->color.a = 0.5f; }, 1},
      {"new text", [&] { text->text = "World"; }, 2},
      {"new colour", [&] { text->color = {1, 0, 0, 1}; }, 3},
      {"unchanged again", [] {}, 3},
  };
  for (const Step& s : steps) {
    s.change();
    cap.capture();
    EXPECT_EQ(render.stats().text_rasterisations, s.rasterisations) << s.what;
  }
}

TEST_F(Drawing, AnUnreadablePictureIsLoggedOnceAndDrawsNothing) {
  content.write("art/broken.svg", "this is not a picture");
  // The red sprite covers columns 290 to 310, away from the broken one at the centre, so its pixel
  // shows that drawing went on.
  auto w = world({camera(), sprite("X", "art/broken.svg"), sprite("R", "art/red.svg", {{"size", {0.2, 0.2}}}, {{"position", {1, 0}}})});
  FrameCapture cap(w->rt(), *w->rt().system<RenderSystem>());
  for (int i = 0; i < 3; ++i) cap.capture();
  EXPECT_EQ(w->count_logged("Render: cannot draw \"art/broken.svg\""), 1);
  EXPECT_TRUE(near(cap.pixel(300, 100), kRed));  // the rest of the frame is drawn
}

TEST_F(Drawing, AUiElementOutsideAnyLayerIsReportedOnce) {
  json stray{{"name", "Stray"}, {"components", json::array({{{"type", "TextLabel"}, {"fields", {{"text", "lost"}}}}})}};
  auto w = world({camera(), stray});
  FrameCapture cap(w->rt(), *w->rt().system<RenderSystem>());
  cap.capture();
  cap.capture();
  EXPECT_EQ(w->count_logged("Render: TextLabel on Stray is not under a UiLayer"), 1);
}

TEST_F(Drawing, SavesThePngItCaptured) {
  auto w = world({camera(), sprite("R", "art/red.svg")});
  FrameCapture cap(w->rt(), *w->rt().system<RenderSystem>());
  cap.capture();
  const std::string file = (content.root() / "shot.png").string();
  ASSERT_TRUE(cap.save_png(file)) << cap.error();
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  // The folder does not exist, so the save must return false and leave its reason in error().
  EXPECT_FALSE(cap.save_png((content.root() / "no/such/dir/shot.png").string()));
  EXPECT_NE(cap.error().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace qv
