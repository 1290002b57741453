// The shipped demo scene, drawn headless at 1920x1080 and checked by its pixels.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>

#include "platform/audio/AudioTypes.h"
#include "platform/core/InputTimeline.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/MotionPlayer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneKit.h"
#include "platform/render/TextLabel.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::TempContent;
using testing::World;

fs::path content_dir() {
  const char* dir = std::getenv("QV_CONTENT_DIR");
  return dir ? fs::path(dir) : fs::path(QV_SOURCE_DIR) / "content";
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb average(SDL_Surface* s, int x0, int y0, int w, int h) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  Rgb sum;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
      sum.r += (p >> 16) & 0xFF;
      sum.g += (p >> 8) & 0xFF;
      sum.b += p & 0xFF;
    }
  SDL_FreeSurface(argb);
  const double n = static_cast<double>(w) * h;
  return {sum.r / n, sum.g / n, sum.b / n};
}

// A content folder that holds the demo scene and lists it, over the shipped art and sounds.
class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path real = content_dir();
    for (const char* dir : {"art", "sounds"}) fs::create_directory_symlink(real / dir, content.root() / dir);
    std::ifstream in(real / "scenes" / "PresentationDemo.json", std::ios::binary);
    content.write("scenes/PresentationDemo.json", std::string(std::istreambuf_iterator<char>(in), {}));
    content.write("build.json", R"({"scenes": ["PresentationDemo"]})");
  }
  std::unique_ptr<World> load(const nlohmann::json& timeline = {{"events", nlohmann::json::array()}}) {
    auto w = std::make_unique<World>(content.root(), [](TypeRegistry& r) { register_render_types(r); register_audio_types(r); },
                                     [&](Runtime& rt) {
                                       rt.add_system(std::make_unique<TimelineInput>(InputTimeline::parse(timeline, "timeline")));
                                       install_render_systems(rt);
                                       install_audio_system(rt, AudioOutput::silent);
                                     },
                                     Vec2{1920, 1080});
    w->rt().load_scene_now("PresentationDemo");
    return w;
  }
  void run(Runtime& rt, double until) {
    while (rt.unscaled_time() + 1e-9 < until) rt.run_frame(1.0 / 60);
  }
  TempContent content;
};

TEST_F(DemoScene, ScreenshotShowsItsSpritesAndText) {
  auto w = load();
  run(w->rt(), 0.5);
  FrameCapture cap(w->rt(), *w->rt().system<RenderSystem>());
  ASSERT_TRUE(cap.ok()) << cap.error();
  cap.capture();
  const fs::path png = content.root() / "demo.png";
  ASSERT_TRUE(cap.save_png(png.string())) << cap.error();
  EXPECT_GT(fs::file_size(png), 10000u);
  EXPECT_FALSE(w->logged("Render: cannot"));

  // Camera size 5.625 on 1080 rows: 96 pixels per unit, world (0, 0) at pixel (960, 540).
  // The box at (-3, -3.5) is a 96-pixel square centred on pixel (672, 876): its middle looks
  // like the middle of box.svg rasterised on its own.
  SDL_Surface* box = IMG_Load((content.root() / "art/box.svg").string().c_str());
  ASSERT_NE(box, nullptr);
  const Rgb want = average(box, 40, 40, 20, 20);
  SDL_FreeSurface(box);
  const Rgb got = average(cap.surface(), 672 - 10, 876 - 10, 19, 19);
  EXPECT_NEAR(got.r, want.r, 20);
  EXPECT_NEAR(got.g, want.g, 20);
  EXPECT_NEAR(got.b, want.b, 20);

  // The title band changes when its text goes: the text is drawn there.
  const Rgb with_title = average(cap.surface(), 660, 20, 600, 80);
  w->rt().find("Canvas/Title")->get_component<TextLabel>()->text.clear();
  cap.capture();
  const Rgb without_title = average(cap.surface(), 660, 20, 600, 80);
  EXPECT_GT(std::abs(with_title.r - without_title.r) + std::abs(with_title.g - without_title.g) + std::abs(with_title.b - without_title.b), 15.0);
}

TEST_F(DemoScene, TheScareButtonScaresTheGrulk) {
  // The Scare button sits 330 units from the right edge, 40 above the bottom, 240 x 90.
  const nlohmann::json timeline = {{"events", {{{"t", 0.5}, {"pointer", "down"}, {"screen", {1920 - 330 - 120, 40 + 45}}}, {{"t", 0.6}, {"pointer", "up"}}}}};
  auto w = load(timeline);
  auto* grulk = w->rt().find("Grulk")->get_component<MotionPlayer>();
  run(w->rt(), 0.4);
  EXPECT_EQ(grulk->state(), "idle");
  run(w->rt(), 0.7);
  EXPECT_EQ(grulk->state(), "scared");
}

}  // namespace
}  // namespace qv
