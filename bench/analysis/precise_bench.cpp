// The check of the printed cells and the solve in double-double, on the
// largest model the tables hold (100 nodes, 100 members: 10 columns by 10
// levels, as frame_solve_bench.cpp builds it), against the run itself.
// Run the checked and unchecked solve in one process, interleaved
// (--benchmark_enable_random_interleaving=true), and compare medians.
//
//   ninja -C build precise_bench
//   build/bench/analysis/precise_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/precise_solve.h"
#include "bench_frames.h"
#include "program/run_stages.h"
#include "support/run_internals.h"
#include "tables/tables.h"

namespace pf {
namespace {

using bench::typeFrame;

struct Model {
    Tables tables;
    RunStages stages{tables};

    // The run's stages, as the batch runner calls them.
    bool solve() { return stages.run().empty(); }
    // The solve and the result tables, on the tables as last read.
    bool solveOnly() {
        const bool ok = !stages.solve();
        stages.writeResultTables();
        return ok;
    }
};

bool prepare(benchmark::State& state, Model& model, bool check) {
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    RunInternals::checkResults(model.stages, check);
    if (!model.solve()) {
        state.SkipWithError("the frame does not solve");
        return false;
    }
    return true;
}

// The run's readers and solve, with the check of its cells and without.
void BM_FrameSolveChecked(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, true)) return;
    for (auto _ : state) benchmark::DoNotOptimize(model.solve());
}

void BM_FrameSolveUnchecked(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, false)) return;
    for (auto _ : state) benchmark::DoNotOptimize(model.solve());
}

// The first look at the printed cells alone, on the run's own numbers.
void BM_CellScreen(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, true)) return;
    CellScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(RunInternals::screenAgain(model.stages, screen));
    state.counters["holds"] = RunInternals::screenAgain(model.stages, screen);
    state.counters["margin"] = screen.report().closestMargin;
}

// The solve alone, the readers' work done once before: what the check
// adds to, with it and without.
void BM_FrameSolveOnlyChecked(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, true)) return;
    for (auto _ : state) benchmark::DoNotOptimize(model.solveOnly());
}

void BM_FrameSolveOnlyUnchecked(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, false)) return;
    for (auto _ : state) benchmark::DoNotOptimize(model.solveOnly());
}

// The solve in double-double from the typed decimals, with its own check:
// what a frame the check refuses costs on top.
void BM_PreciseSolve(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, true)) return;
    const TypedFrame typed = RunInternals::solver(model.stages).typedFrame();
    for (auto _ : state) {
        const PreciseFrame frame(typed);
        std::optional<PreciseSolution> s = frame.solve();
        benchmark::DoNotOptimize(s && cellsHold(cellsOf(*s, true), *s));
    }
}

// The exact mechanism test on the typed geometry, which decides whatever
// the cheap stage of the stability decision leaves.
void BM_ExactMechanism(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, true)) return;
    const TypedFrame typed = RunInternals::solver(model.stages).typedFrame();
    for (auto _ : state) benchmark::DoNotOptimize(findMechanism(typed).mechanism);
}

BENCHMARK(BM_FrameSolveChecked)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSolveUnchecked)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSolveOnlyChecked)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSolveOnlyUnchecked)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellScreen)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreciseSolve)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactMechanism)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf
