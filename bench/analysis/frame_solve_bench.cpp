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

#include "analysis/module1.h"
#include "bench_frames.h"
#include "model/desktop.h"
#include "model/tables.h"
#include "support/module1_internals.h"

namespace pf {

namespace {

using bench::QuietDesktop;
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
    t.NP_TEXT.setText(std::to_string(nodes));
    t.NE_TEXT.setText(std::to_string(nodes));
}

struct Model {
    QuietDesktop desktop;
    Tables tables;
    Module1 m1{tables, desktop};
};

// The readers and FRAME_SOLVE on the frame typed: once to see that it
// solves, then timed.
void timeSolves(benchmark::State& state, Model& model) {
    if (!(model.m1.NODE_READ() && model.m1.MEMB_READ() && model.m1.FRAME_SOLVE())) {
        state.SkipWithError(("the frame does not solve: " + model.desktop.last).c_str());
        return;
    }
    for (auto _ : state) {
        bool ok = model.m1.NODE_READ();
        ok = model.m1.MEMB_READ() && ok;
        ok = model.m1.FRAME_SOLVE() && ok;
        benchmark::DoNotOptimize(ok);
    }
}

void solveLoop(benchmark::State& state, bool plain) {
    Model model;
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    if (plain) Module1Internals::usePlainElimination(model.m1);
    timeSolves(state, model);
    state.counters["NP"] = model.m1.NP;
    state.counters["NE"] = model.m1.NE;
    state.counters["NF"] = model.m1.solution() ? model.m1.solution()->nf : 0;
}

// Readers and FRAME_SOLVE with the elimination the program uses.
void BM_FrameSolve(benchmark::State& state) { solveLoop(state, false); }
// The same with the dense reference loops, for comparison.
void BM_FrameSolveDense(benchmark::State& state) { solveLoop(state, true); }

// The stability decision alone (on the members the last solve added), to
// set against the whole solve above.
void BM_MechanismTest(benchmark::State& state) {
    Model model;
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    if (!(model.m1.NODE_READ() && model.m1.MEMB_READ() && model.m1.FRAME_SOLVE())) {
        state.SkipWithError(("the frame does not solve: " + model.desktop.last).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Module1Internals::decideMechanism(model.m1));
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
