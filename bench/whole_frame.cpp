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
// each figure is the median of the batches, and of the repetitions.
//
// Then the main menu ("index", built from the shipped content, no drawing) with its clouds
// drifting, three ways in turn: held still (reduced motion), the baseline; drifting, where the
// kept layout places again only the clouds; and drifting with the whole canvas laid out again
// every frame, as it was before the layout learnt which elements moved. Target: drifting costs
// at most 1.5 times the still menu. Run the release build:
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
#include "game/GameSession.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/render/MotionSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/UiInputSystem.h"
#include "platform/skeleton/SkeletonSystem.h"

namespace {

using namespace bench;

constexpr int kFrames = 3000;
constexpr int kFramesPerTurn = 8;
constexpr double kAwakeLimit = 1.2, kAsleepLimit = 1.5, kFixedLimitUs = 1.5, kMenuLimit = 1.5;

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

// The main menu as the game runs it headless.
struct Menu {
  enum class Way { still, drifting, laid_out_whole };
  std::unique_ptr<qv::game::GameSession> session;
  Way way;

  explicit Menu(Way w) : way(w) {
    qv::game::SessionOptions so;
    so.content_dir = QV_CONTENT_DIR_DEFAULT;
    so.echo_log = false;
    session = std::make_unique<qv::game::GameSession>(std::move(so));
    qv::Runtime& rt = session->runtime();
    if (way == Way::still) rt.system<qv::MotionSystem>()->set_reduced_motion([](const qv::Runtime&) { return true; });
    rt.load_scene_now("index");
    for (int i = 0; i < 60; ++i) frame();  // past the first second: everything started, the fade-in over
  }
  void frame() {
    qv::Runtime& rt = session->runtime();
    if (way == Way::laid_out_whole) rt.structure_changed();
    rt.run_frame(1.0 / 60);
  }
  const qv::UiLayout::Work& work() const {
    const qv::Runtime& rt = session->runtime();
    return rt.system<qv::UiInputSystem>()->kept_layout(rt).work();
  }
};

void BM_MenuFrame(benchmark::State& state) {
  Menu still(Menu::Way::still), drifting(Menu::Way::drifting), whole(Menu::Way::laid_out_whole);
  Menu* menus[] = {&still, &drifting, &whole};
  using clock = std::chrono::steady_clock;
  std::vector<double> us[3];
  qv::UiLayout::Work at_start[3];
  for (int m = 0; m < 3; ++m) at_start[m] = menus[m]->work();
  uint64_t frames = 0;
  for (auto _ : state) {
    for (int m = 0; m < 3; ++m) {
      const auto t0 = clock::now();
      for (int i = 0; i < kFramesPerTurn; ++i) menus[m]->frame();
      us[m].push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count() / kFramesPerTurn);
    }
    frames += kFramesPerTurn;
  }
  const char* names[] = {"still", "drifting", "whole"};
  for (int m = 0; m < 3; ++m) {
    state.counters[std::string(names[m]) + "_us"] = median(us[m]);
    const qv::UiLayout::Work& w = menus[m]->work();
    state.counters[std::string(names[m]) + "_builds"] = static_cast<double>(w.builds - at_start[m].builds) / static_cast<double>(frames);
    state.counters[std::string(names[m]) + "_placed"] = static_cast<double>(w.placed_again - at_start[m].placed_again) / static_cast<double>(frames);
  }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000 / kFramesPerTurn)->Repetitions(3);

class TableReporter : public benchmark::ConsoleReporter {
 public:
  TableReporter() : ConsoleReporter(OO_Tabular) {}
  struct Figures {
    double frame_us = 0, raw_us = 0, ratio = 0, extra_us = 0;
  };
  std::map<std::pair<int, int>, std::vector<Figures>> runs;
  std::vector<std::map<std::string, double>> menu_runs;

  void ReportRuns(const std::vector<Run>& reports) override {
    for (const auto& run : reports) {
      if (run.run_type == Run::RT_Iteration && run.counters.count("still_us")) {
        std::map<std::string, double> figures;
        for (const auto& [name, counter] : run.counters) figures[name] = counter.value;
        menu_runs.push_back(figures);
        continue;
      }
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
  if (!reporter.menu_runs.empty()) {
    auto& runs = reporter.menu_runs;
    std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a["drifting_us"] / a["still_us"] < b["drifting_us"] / b["still_us"]; });
    auto& f = runs[runs.size() / 2];
    const double kept = f["drifting_us"] / f["still_us"], whole = f["whole_us"] / f["still_us"];
    const bool pass = kept <= kMenuLimit;
    ok = ok && pass;
    std::printf("\n| main menu | frame (us) | ratio to the still menu | layouts a frame | elements placed again a frame | target |\n");
    std::printf("|:---|---:|---:|---:|---:|:---|\n");
    std::printf("| held still (reduced motion) | %.1f | 1 | %.2f | %.2f | |\n", f["still_us"], f["still_builds"], f["still_placed"]);
    std::printf("| clouds drifting, only they placed again | %.1f | %.2f | %.2f | %.2f | ratio <= %.2f %s |\n", f["drifting_us"], kept,
                f["drifting_builds"], f["drifting_placed"], kMenuLimit, pass ? "ok" : "OVER");
    std::printf("| clouds drifting, whole canvas laid out | %.1f | %.2f | %.2f | %.2f | |\n", f["whole_us"], whole,
                f["whole_builds"], f["whole_placed"]);
  }
  return ok ? 0 : 1;
}
