// One frame of 300 sprites and 50 text labels drawn offscreen at 1920x1080 by the software
// renderer: through RenderSystem, and as the bare SDL calls that copy the same textures to the
// same places. RenderSystem may cost at most 1.2 times the bare calls, and no text may be
// rasterised again while it stays the same. Run the release build:
//   build/release/bench/bench_draw_frame
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"

namespace {

using nlohmann::json;

std::string content_root() {
  if (const char* dir = std::getenv("QV_CONTENT_DIR")) return dir;
  return QV_CONTENT_DIR_DEFAULT;
}

// The benchmark's scene, built in code so it needs no scene file: sprites of the shipped art
// over the whole screen at several sizes and angles, and labels in a canvas.
json bench_scene() {
  static const char* art[] = {"art/box.svg", "art/barrel.svg", "art/grulk.svg", "art/leaf.svg", "art/spark.svg", "art/door.svg"};
  json objects = json::array();
  objects.push_back({{"name", "Camera"}, {"components", json::array({{{"type", "Camera"}, {"fields", {{"size", 5.625}}}}})}});
  for (int i = 0; i < 300; ++i) {
    const float x = -9.5f + static_cast<float>((i * 37) % 190) / 10.0f;
    const float y = -5.2f + static_cast<float>((i * 53) % 104) / 10.0f;
    const float s = 0.6f + static_cast<float>(i % 5) * 0.2f;
    std::string name = "S";  // appended rather than concatenated: g++ 12 warns wrongly on "S" + ...
    name += std::to_string(i);
    objects.push_back({{"name", name},
                       {"position", {x, y}},
                       {"rotation", (i * 29) % 360},
                       {"scale", {s, s}},
                       {"components", json::array({{{"type", "SpriteVisual"}, {"fields", {{"sprite", art[i % 6]}, {"sorting_order", i % 3}}}}})}});
  }
  json labels = json::array();
  for (int i = 0; i < 50; ++i) {
    std::string name = "L", text = "Label ";
    name += std::to_string(i);
    text += std::to_string(i);
    labels.push_back({{"name", name},
                      {"position", {-800 + (i % 10) * 170, -400 + (i / 10) * 180}},
                      {"components", json::array({{{"type", "UiFrame"}, {"fields", {{"size", {160, 60}}}}},
                                                  {{"type", "TextLabel"}, {"fields", {{"text", text}, {"font_size", 32}}}}})}});
  }
  objects.push_back({{"name", "Canvas"}, {"components", json::array({{{"type", "UiLayer"}}})}, {"children", labels}});
  return objects;
}

struct Bench {
  qv::TypeRegistry registry;
  qv::DebugLog log;
  std::unique_ptr<qv::ContentLibrary> content;
  std::unique_ptr<qv::Runtime> rt;
  std::unique_ptr<qv::FrameCapture> capture;
  qv::RenderSystem* render = nullptr;
  std::string tmp;

  Bench() {
    // A content folder of one scene file over the shipped art.
    char pattern[] = "/tmp/qv-bench-XXXXXX";
    tmp = mkdtemp(pattern);
    std::filesystem::create_directory_symlink(std::filesystem::path(content_root()) / "art", tmp + "/art");
    std::filesystem::create_directories(tmp + "/scenes");
    std::ofstream(tmp + "/build.json") << json{{"scenes", {"Bench"}}}.dump();
    std::ofstream(tmp + "/scenes/Bench.json") << json{{"objects", bench_scene()}}.dump();
    qv::register_engine_types(registry);
    qv::register_render_types(registry);
    log.set_echo(true);
    content = std::make_unique<qv::ContentLibrary>(registry, tmp);
    rt = std::make_unique<qv::Runtime>(*content, log);
    rt->set_screen_size({1920, 1080});
    qv::install_render_systems(*rt);
    rt->load_scene_now("Bench");
    rt->run_frame(1.0 / 60);
    render = rt->system<qv::RenderSystem>();
    capture = std::make_unique<qv::FrameCapture>(*rt, *render);
    render->set_recording(true);
    capture->capture();  // rasterises every picture and text once
    render->set_recording(false);
  }
  ~Bench() {
    capture.reset();
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
  }
};

Bench& bench() {
  static Bench b;
  return b;
}

void BM_RenderSystemFrame(benchmark::State& state) {
  Bench& b = bench();
  const uint64_t texts_before = b.render->stats().text_rasterisations;
  for (auto _ : state) b.render->render(*b.rt);
  state.counters["sprites"] = static_cast<double>(b.render->stats().sprites);
  state.counters["texts"] = static_cast<double>(b.render->stats().texts);
  state.counters["text_rasterised"] = static_cast<double>(b.render->stats().text_rasterisations - texts_before);
}

// The same copies with nothing but SDL: what any drawing of this frame must cost.
void BM_BareSdlFrame(benchmark::State& state) {
  Bench& b = bench();
  b.render->set_recording(true);
  b.render->render(*b.rt);
  b.render->set_recording(false);
  const std::vector<qv::DrawCall> calls = b.render->recorded();
  SDL_Renderer* r = b.render->target();
  for (auto _ : state) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 135, 194, 235, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const auto& c : calls) {
      SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
      SDL_SetTextureAlphaMod(c.texture, c.mod.a);
      SDL_RenderCopyExF(r, c.texture, nullptr, &c.dst, c.angle, &c.center, c.flip);
    }
  }
  state.counters["copies"] = static_cast<double>(calls.size());
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
        if (run.counters.count("text_rasterised")) texts = run.counters.at("text_rasterised").value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  double texts = -1;
};

}  // namespace

BENCHMARK(BM_RenderSystemFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_RenderSystemFrame"), bare = reporter.times.find("BM_BareSdlFrame");
  if (ours != reporter.times.end() && bare != reporter.times.end() && bare->second > 0) {
    const double ratio = ours->second / bare->second;
    std::printf("draw_frame: RenderSystem / bare SDL = %.3f (target at most 1.20): %s\n", ratio, ratio <= 1.2 ? "met" : "MISSED");
    std::printf("draw_frame: texts rasterised again while unchanged: %.0f (target 0): %s\n", reporter.texts,
                reporter.texts == 0 ? "met" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}
