// Loading a scene of 500 objects from its file, against parsing the same file with nlohmann-json
// alone. Building the scene (read, check, compile, build, create hooks) must stay within three
// times the bare parse. Reading the file the way content is read (our own reader, with the size
// cap and the nesting limit) is shown beside them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/ContentLibrary.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Runtime.h"

namespace {

struct Crate : qv::Component {
  int hits = 0;
  float weight = 1.0f;
  std::string label;
  qv::Vec2 push;
  qv::Color tint;
  std::vector<int> marks;
  qv::ObjectRef neighbour;
  static void describe(qv::TypeBuilder<Crate>& t) {
    t.field("hits", &Crate::hits)
        .field("weight", &Crate::weight)
        .field("label", &Crate::label)
        .field("push", &Crate::push)
        .field("tint", &Crate::tint)
        .field("marks", &Crate::marks)
        .field("neighbour", &Crate::neighbour);
  }
};

struct Fixture {
  std::filesystem::path dir;
  std::string text;
  qv::TypeRegistry registry;

  Fixture() {
    registry.add<Crate>("Crate");
    dir = std::filesystem::temp_directory_path() / "quivorn-bench-content";
    std::filesystem::create_directories(dir / "scenes");
    std::ostringstream s;
    s << "{\"settings\": {\"physics_step\": 0.02}, \"objects\": [";
    for (int i = 0; i < 100; ++i) {
      s << (i ? "," : "") << "{\"name\": \"Group" << i << "\", \"position\": [" << i << ", 0], \"children\": [";
      for (int k = 0; k < 4; ++k) {
        s << (k ? "," : "") << "{\"name\": \"Crate" << k << "\", \"tag\": \"box\", \"position\": [0, " << k
          << "], \"rotation\": 15, \"components\": [{\"type\": \"Crate\", \"fields\": {\"hits\": " << k
          << ", \"weight\": 2.5, \"label\": \"crate " << i << "-" << k << "\", \"push\": [1, 2], \"tint\": [1, 0.5, 0.25, 1],"
          << " \"marks\": [1, 2, 3, 4], \"neighbour\": \"Group" << i << "\"}}]}";
      }
      s << "]}";
    }
    s << "]}";
    text = s.str();
    std::ofstream(dir / "scenes" / "Big.json") << text;
    std::ofstream(dir / "build.json") << "{\"scenes\": [\"Big\"]}";
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_BareParse(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    // Read the file as the loader does, so both sides pay for the same I/O.
    std::ifstream in(f.dir / "scenes" / "Big.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = nlohmann::json::parse(ss.str());
    benchmark::DoNotOptimize(doc);
  }
}

void BM_ReadJson(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto doc = qv::read_json_file(f.dir / "scenes" / "Big.json", "scenes/Big.json", qv::json_limits::content);
    benchmark::DoNotOptimize(doc);
  }
}

void BM_LoadScene(benchmark::State& state) {
  auto& f = fixture();
  qv::DebugLog log;
  log.set_echo(false);
  size_t objects = 0;
  for (auto _ : state) {
    qv::ContentLibrary lib(f.registry, f.dir);  // fresh, so nothing is cached between rounds
    qv::Runtime rt(lib, log);
    rt.load_scene_now("Big");
    objects = 0;
    rt.for_each_object([&](qv::SceneObject&) { ++objects; });
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = static_cast<double>(objects);
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMicrosecond);

// Prints the ratio the target is about, from the two results of this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_name.function_name == "BM_BareParse") parse_ = r.GetAdjustedRealTime();
      if (r.run_name.function_name == "BM_ReadJson") read_ = r.GetAdjustedRealTime();
      if (r.run_name.function_name == "BM_LoadScene") load_ = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (parse_ > 0 && read_ > 0)
      std::printf("content read / bare parse = %.2f (%.1f us / %.1f us)\n", read_ / parse_, read_, parse_);
    if (parse_ > 0 && load_ > 0)
      std::printf("scene load / bare parse = %.2f (%.1f us / %.1f us; target at most 3.00)\n", load_ / parse_, load_, parse_);
  }

 private:
  double parse_ = 0, read_ = 0, load_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
