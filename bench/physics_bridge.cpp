// One physics step of a closed room holding N dynamic 1x1 boxes (N = 20 and 200), 10 static
// circle triggers and one bullet bouncing at 30 units/s, every contact and overlap dispatched to a
// counting component on each box: through PhysicsSystem, and as the same world stepped by bare
// Box2D with a bare b2ContactListener. The bridge may cost at most 1.15 times bare Box2D at both
// sizes. The two worlds are stepped in turn within one run, so they stay in the same state and
// share whatever the machine is doing; every repetition starts both afresh and replays the same
// steps. Run the release build:
//   build/release/bench/bench_physics_bridge
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsSystem.h"
#include "FallingBoxes.h"

namespace {

using nlohmann::json;
using namespace bench;

constexpr double kLimit = 1.15;
constexpr int kSettleSteps = 150;  // the boxes fall and heap up before anything is timed

struct BridgeWorld {
  qv::TypeRegistry registry;
  qv::DebugLog log;
  std::string tmp;
  std::unique_ptr<qv::ContentLibrary> content;
  std::unique_ptr<qv::Runtime> rt;
  qv::PhysicsSystem* physics = nullptr;

  explicit BridgeWorld(const Layout& layout) {
    char pattern[] = "/tmp/qv-bench-XXXXXX";
    tmp = mkdtemp(pattern);
    std::filesystem::create_directories(tmp + "/scenes");
    std::ofstream(tmp + "/build.json") << json{{"scenes", {"Room"}}}.dump();
    std::ofstream(tmp + "/scenes/Room.json") << json{{"settings", {{"physics_step", kStep}}}, {"objects", scene_of(layout)}}.dump();
    qv::register_engine_types(registry);
    qv::register_physics_types(registry);
    registry.add<ContactCounter>("ContactCounter");
    content = std::make_unique<qv::ContentLibrary>(registry, tmp);
    rt = std::make_unique<qv::Runtime>(*content, log);
    qv::install_physics(*rt);
    rt->load_scene_now("Room");
    physics = rt->system<qv::PhysicsSystem>();
  }
  ~BridgeWorld() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
  }
  // The system's step alone: the runtime's own per-step component calls are the core's cost.
  void step() { physics->physics_step(*rt, kStep); }
  long heard() const {
    long n = 0;
    rt->for_each_object([&](qv::SceneObject& o) {
      if (auto* c = o.get_component<ContactCounter>()) n += c->heard;
    });
    return n;
  }
};

struct Pair {
  Layout layout;
  BridgeWorld bridge;
  b2ContactListener bare;
  RawWorld raw;
  std::vector<qv::SceneObject*> boxes;
  explicit Pair(int n) : layout(n), bridge(layout), raw(layout, &bare) {
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
      std::string name = "Box";
      name += std::to_string(i);
      boxes.push_back(bridge.rt->find_path(name));
    }
    for (int i = 0; i < kSettleSteps; ++i) {
      bridge.step();
      raw.step();
    }
  }
  // How far apart the two worlds' boxes are: 0 while they compute the same motion.
  double divergence() const {
    double worst = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const b2Vec2 r = raw.boxes[i]->GetPosition();
      const qv::Vec2 b = boxes[i]->position();
      worst = std::max(worst, static_cast<double>(std::hypot(r.x - b.x, r.y - b.y)));
    }
    return worst;
  }
};

// Both worlds, a few steps each per iteration, timed apart. Each iteration's two batches run
// back to back, so a burst of load on a shared machine falls on both; the ratio is the median of
// the iterations' ratios.
constexpr int kStepsPerTurn = 8;

double median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_BridgeAgainstBareBox2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Pair p(n);  // fresh for every repetition, so each replays the same steps
  using clock = std::chrono::steady_clock;
  std::vector<double> bridge, raw, ratio;
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (int i = 0; i < kStepsPerTurn; ++i) p.bridge.step();
    const auto t1 = clock::now();
    for (int i = 0; i < kStepsPerTurn; ++i) p.raw.step();
    const auto t2 = clock::now();
    const double b = std::chrono::duration<double, std::micro>(t1 - t0).count() / kStepsPerTurn;
    const double r = std::chrono::duration<double, std::micro>(t2 - t1).count() / kStepsPerTurn;
    bridge.push_back(b);
    raw.push_back(r);
    ratio.push_back(r > 0 ? b / r : 0);
  }
  state.counters["bridge_us"] = median(bridge);
  state.counters["box2d_us"] = median(raw);
  state.counters["ratio"] = median(ratio);
  state.counters["contacts"] = static_cast<double>(p.bridge.physics->contact_count());
  state.counters["box2d_contacts"] = static_cast<double>(p.raw.touching());
  state.counters["overlaps"] = static_cast<double>(p.bridge.physics->trigger_overlap_count());
  state.counters["awake"] = p.raw.awake();
  state.counters["divergence"] = p.divergence();
  benchmark::DoNotOptimize(p.bridge.heard());
}
// 250 turns of 8 steps: 40 s of play after the heap has formed, from its settling to the pile
// mostly asleep with the bullet still knocking boxes about.
BENCHMARK(BM_BridgeAgainstBareBox2D)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(250)->Repetitions(5);

// Keeps each repetition's counters (not the aggregate rows) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  struct Figures {
    double bridge_us = 0, raw_us = 0, ratio = 0;
  };
  std::map<int, std::vector<Figures>> runs;

  void ReportRuns(const std::vector<Run>& reports) override {
    for (const auto& run : reports) {
      if (run.run_type != Run::RT_Iteration || !run.counters.count("ratio")) continue;
      const std::string& args = run.run_name.args;
      const int n = std::atoi(args.c_str());
      runs[n].push_back({run.counters.at("bridge_us").value, run.counters.at("box2d_us").value, run.counters.at("ratio").value});
    }
    ConsoleReporter::ReportRuns(reports);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bool ok = true;
  for (auto& [n, runs] : reporter.runs) {
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.ratio < b.ratio; });
    const auto& f = runs[runs.size() / 2];
    const bool pass = f.ratio <= kLimit;
    ok = ok && pass;
    std::printf("physics step, %d boxes: bridge %.1f us, bare Box2D %.1f us, ratio %.3f (the median repetition of %zu, limit %.2f) %s\n", n,
                f.bridge_us, f.raw_us, f.ratio, runs.size(), kLimit, pass ? "ok" : "OVER");
  }
  return ok ? 0 : 1;
}
