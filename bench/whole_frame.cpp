// Whole game frames of the falling-boxes room (N boxes, a bouncing bullet, 10 triggers), built
// from content and run through Runtime::run_frame with the engine systems a game carries
// (components, tasks, physics, animation, audio, the UI's pointer, drawing with no target),
// against bare Box2D stepping the same world, one 1/50 s step a frame, 3000 frames from the
// drop: at N = 0, 20, 100, 200 and 1000, with bodies allowed to sleep and not.
//
// Targets: at N >= 20 a frame costs at most 1.2 times bare Box2D's step with sleeping off and
// 1.5 times with it on (the pile asleep leaves little for Box2D to do, so what the frame adds
// shows); with the bullet alone (N = 0) a frame adds less than 1.5 us to the step. Both worlds
// run in turn within one process, in batches of 8, so they share whatever the machine is doing;
// each figure is the median of the batches, and of the repetitions. Run the release build:
//   build/release/bench/bench_whole_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FallingBoxes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/render/RenderTypes.h"
#include "platform/skeleton/SkeletonSystem.h"

namespace {

using namespace bench;

constexpr int kFrames = 3000;
constexpr int kFramesPerTurn = 8;
constexpr double kAwakeLimit = 1.2, kAsleepLimit = 1.5, kFixedLimitUs = 1.5;

// What a level's own script does each frame: counts frames and keeps a timer task going.
class RoomScript : public qv::Component {
 public:
  static void describe(qv::TypeBuilder<RoomScript>&) {}
  void on_scene_start() override { start_task("Tick", tick()); }
  void on_frame() override { ++frames; }
  qv::Task tick() {
    for (;;) {
      co_await qv::wait_seconds(1.0);
      ++seconds;
    }
  }
  long frames = 0, seconds = 0;
};

json room_content(const Layout& layout, bool sleep) {
  json objects = scene_of(layout, sleep);
  // Every box and the bullet wear a picture, as a game's would.
  for (auto& o : objects) {
    const std::string name = o["name"];
    if (name.rfind("Box", 0) == 0 || name == "Bullet")
      o["components"].push_back({{"type", "SpriteVisual"}, {"fields", {{"sprite", "art/box.svg"}}}});
  }
  objects.push_back({{"name", "Script"}, {"components", json::array({{{"type", "RoomScript"}}})}});
  objects.push_back({{"name", "Camera"}, {"position", {0, 0}}, {"components", json::array({{{"type", "Camera"}, {"fields", {{"size", 14}}}}})}});
  return {{"settings", {{"physics_step", kStep}}}, {"objects", objects}};
}

struct GameWorld {
  qv::TypeRegistry registry;
  qv::DebugLog log;
  std::string tmp;
  std::unique_ptr<qv::ContentLibrary> content;
  std::unique_ptr<qv::Runtime> rt;

  GameWorld(const Layout& layout, bool sleep) {
    char pattern[] = "/tmp/qv-bench-XXXXXX";
    tmp = mkdtemp(pattern);
    std::filesystem::create_directories(tmp + "/scenes");
    std::filesystem::create_directories(tmp + "/art");
    std::ofstream(tmp + "/art/box.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#a07040"/></svg>)";
    std::ofstream(tmp + "/build.json") << json{{"scenes", {"Room"}}}.dump();
    std::ofstream(tmp + "/scenes/Room.json") << room_content(layout, sleep).dump();
    log.set_echo(false);
    qv::register_engine_types(registry);
    qv::register_physics_types(registry);
    qv::register_render_types(registry);
    qv::register_skeleton_types(registry);
    registry.add<ContactCounter>("ContactCounter");
    registry.add<RoomScript>("RoomScript");
    content = std::make_unique<qv::ContentLibrary>(registry, tmp);
    rt = std::make_unique<qv::Runtime>(*content, log);
    qv::install_physics(*rt);
    qv::install_render_systems(*rt);
    qv::install_skeleton_system(*rt);
    qv::install_audio_system(*rt, qv::AudioOutput::silent);
    rt->load_scene_now("Room");
  }
  ~GameWorld() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
  }
  void frame() { rt->run_frame(kStep); }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_WholeFrameAgainstBareBox2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool sleep = state.range(1) != 0;
  const Layout layout(n);
  GameWorld game(layout, sleep);
  b2ContactListener bare;
  RawWorld raw(layout, &bare, sleep);
  using clock = std::chrono::steady_clock;
  std::vector<double> game_us, raw_us, ratio, extra;
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (int i = 0; i < kFramesPerTurn; ++i) game.frame();
    const auto t1 = clock::now();
    for (int i = 0; i < kFramesPerTurn; ++i) raw.step();
    const auto t2 = clock::now();
    const double g = std::chrono::duration<double, std::micro>(t1 - t0).count() / kFramesPerTurn;
    const double r = std::chrono::duration<double, std::micro>(t2 - t1).count() / kFramesPerTurn;
    game_us.push_back(g);
    raw_us.push_back(r);
    ratio.push_back(r > 0 ? g / r : 0);
    extra.push_back(g - r);
  }
  state.counters["frame_us"] = median(game_us);
  state.counters["box2d_us"] = median(raw_us);
  state.counters["ratio"] = median(ratio);
  state.counters["extra_us"] = median(extra);
  state.counters["awake"] = raw.awake();
}
BENCHMARK(BM_WholeFrameAgainstBareBox2D)
    ->ArgsProduct({{0, 20, 100, 200, 1000}, {0, 1}})
    ->ArgNames({"boxes", "sleep"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFrames / kFramesPerTurn)
    ->Repetitions(3);

class TableReporter : public benchmark::ConsoleReporter {
 public:
  TableReporter() : ConsoleReporter(OO_Tabular) {}
  struct Figures {
    double frame_us = 0, raw_us = 0, ratio = 0, extra_us = 0;
  };
  std::map<std::pair<int, int>, std::vector<Figures>> runs;

  void ReportRuns(const std::vector<Run>& reports) override {
    for (const auto& run : reports) {
      if (run.run_type != Run::RT_Iteration || !run.counters.count("ratio")) continue;
      int n = 0, sleep = 0;
      std::sscanf(run.run_name.args.c_str(), "boxes:%d/sleep:%d", &n, &sleep);
      runs[{n, sleep}].push_back({run.counters.at("frame_us").value, run.counters.at("box2d_us").value, run.counters.at("ratio").value,
                                  run.counters.at("extra_us").value});
    }
    ConsoleReporter::ReportRuns(reports);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bool ok = true;
  std::printf("\n| boxes | sleep | whole frame (us) | bare Box2D step (us) | ratio | frame adds (us) | target |\n");
  std::printf("|---:|:---:|---:|---:|---:|---:|:---|\n");
  for (auto& [key, runs] : reporter.runs) {
    const auto [n, sleep] = key;
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.ratio < b.ratio; });
    const auto& f = runs[runs.size() / 2];
    std::string target = "-";
    bool pass = true;
    if (n == 0) {
      pass = f.extra_us < kFixedLimitUs;
      target = "adds < 1.5 us";
    } else {
      const double limit = sleep ? kAsleepLimit : kAwakeLimit;
      pass = f.ratio <= limit;
      target = sleep ? "ratio <= 1.5" : "ratio <= 1.2";
    }
    ok = ok && pass;
    std::printf("| %d | %s | %.1f | %.1f | %.2f | %.2f | %s %s |\n", n, sleep ? "on" : "off", f.frame_us, f.raw_us, f.ratio, f.extra_us,
                target.c_str(), pass ? "ok" : "OVER");
  }
  return ok ? 0 : 1;
}
