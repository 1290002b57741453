// The solver's candidate shots on Level4 (16:9), each played in a copy of the game made at the
// moment before the shot, as the solver plays them: candidates per second on one core, and what
// a candidate costs against stepping the same level with no input for the same game time
// (cost_vs_idle; the solver's budget is 4).
#include <benchmark/benchmark.h>

#include <chrono>

#include "solver/AimRange.h"
#include "solver/ForkPool.h"
#include "solver/LevelRun.h"
#include "solver/Solver.h"

namespace {

using Clock = std::chrono::steady_clock;

qv::solver::RunSetup level4() {
  qv::solver::RunSetup s;
  s.content_dir = QV_CONTENT_DIR_DEFAULT;
  s.scene = "Level4";
  s.screen = {1, 1920, 1080};
  return s;
}

void BM_CandidateShots(benchmark::State& state) {
  qv::solver::LevelRun run(level4());
  run.run_until_playable();
  const auto range = qv::solver::find_aim_range(run);
  if (!range) {
    state.SkipWithError("Level4 has no aim range");
    return;
  }
  // Sixteen aims spread over the reach: banks, barrels, misses.
  std::vector<double> aims;
  for (int i = 0; i < 16; ++i) aims.push_back(range->low + (range->high - range->low) * (i + 0.5) / 16.0);
  const double start = run.time();
  double game_seconds = 0.0, wall_seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const auto results = qv::solver::run_forked(aims.size(), 1, [&](size_t i) { return qv::solver::play_candidate(run, *range, aims[i]); });
    wall_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    for (const auto& r : results) game_seconds += r.value("time", start) - start;
    benchmark::DoNotOptimize(results);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * aims.size()));

  // The baseline, in the same run: the same game time stepped with no input, in one copy.
  const double per_candidate = game_seconds / static_cast<double>(state.iterations() * aims.size());
  const auto idle = qv::solver::run_in_child([&] {
    const auto t0 = Clock::now();
    const double until = run.time() + per_candidate * 16.0;
    while (run.time() < until) run.step();
    return nlohmann::json{{"seconds", std::chrono::duration<double>(Clock::now() - t0).count()}};
  });
  const double idle_per_candidate = idle.value("seconds", 0.0) / 16.0;
  const double candidate_wall = wall_seconds / static_cast<double>(state.iterations() * aims.size());
  state.counters["game_s_per_candidate"] = per_candidate;
  state.counters["cost_vs_idle"] = idle_per_candidate > 0 ? candidate_wall / idle_per_candidate : 0.0;
}
BENCHMARK(BM_CandidateShots)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
