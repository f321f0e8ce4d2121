// The solve on the largest model the tables hold (100 nodes, 100 members)
// and on a small one, readers included, as a run does it.
//
//   cmake --build build-analysis --target analysis_bench
//   build-analysis/bench/analysis/analysis_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true   (one line)

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>

#include "bench_frames.h"
#include "tables/tables.h"
#include "program/run_stages.h"
#include "support/run_internals.h"

namespace pf {

namespace {

using bench::typeCell;
using bench::typeFrame;

// A ring of `nodes` rigid members round a 10 m circle, held at node 1 only:
// node 1's fixed equations join the first and the last free ones, and a
// chain this long is the most flexible frame the tables hold.
void typeRing(Tables& t, int nodes) {
    for (int k = 0; k < nodes; ++k) {
        const double a = 2 * 3.14159265358979 * k / nodes;
        const std::string fixed = k == 0 ? "1" : "0";
        const std::string cells[8] = {std::to_string(10 * std::cos(a)),
                                      std::to_string(10 * std::sin(a)),
                                      fixed,
                                      fixed,
                                      fixed,
                                      k == nodes / 2 ? "12.5" : "0",
                                      k == 0 ? "0" : "-3",
                                      "0"};
        for (int col = 1; col <= 8; ++col) typeCell(t.nodeGrid, k + 1, col, cells[col - 1]);
        const std::string member[7] = {
            std::to_string(k + 1), std::to_string((k + 1) % nodes + 1), "1", "1", "20500", "84", "28700"};
        for (int col = 1; col <= 7; ++col) typeCell(t.memberGrid, k + 1, col, member[col - 1]);
    }
    t.nodeCountText.setText(std::to_string(nodes));
    t.memberCountText.setText(std::to_string(nodes));
}

struct Model {
    Tables tables;
    RunStages stages{tables};

    // The run's stages, as the batch runner calls them.
    bool run() { return stages.run().empty(); }
};

// The readers, the solve and the writing of the result tables on the frame
// typed: once to see that it solves, then timed.
void timeSolves(benchmark::State& state, Model& model) {
    if (!model.run()) {
        state.SkipWithError("the frame does not solve");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(model.run());
}

void solveLoop(benchmark::State& state, bool plain) {
    Model model;
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    if (plain) RunInternals::usePlainElimination(model.stages);
    timeSolves(state, model);
    state.counters["NP"] = model.stages.nodeCount();
    state.counters["NE"] = model.stages.memberCount();
    state.counters["NF"] = model.stages.solution() ? model.stages.solution()->nf : 0;
}

// The run's stages with the elimination the program uses.
void BM_FrameSolve(benchmark::State& state) { solveLoop(state, false); }
// The same with the dense reference loops, for comparison.
void BM_FrameSolveDense(benchmark::State& state) { solveLoop(state, true); }

// The stability decision alone (on the members the last solve added), to
// set against the whole solve above.
void BM_MechanismTest(benchmark::State& state) {
    Model model;
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    if (!model.run()) {
        state.SkipWithError("the frame does not solve");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(RunInternals::decideMechanism(model.stages));
}

void BM_FrameSolveRing(benchmark::State& state) {
    Model model;
    typeRing(model.tables, 100);
    timeSolves(state, model);
}
BENCHMARK(BM_FrameSolveRing)->Unit(benchmark::kMicrosecond);

// {columns, levels, members}: 10 x 10 nodes (9 storeys, 9 bays: the widest
// band a floor-by-floor numbering of 100 nodes gives), 5 x 20, and 2 x 5.
BENCHMARK(BM_FrameSolve)->Args({10, 10, 100})->Args({5, 20, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MechanismTest)->Args({10, 10, 100})->Args({5, 20, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSolveDense)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf
