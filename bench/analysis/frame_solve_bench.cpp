// The solve on the largest model the tables hold (100 nodes, 100 members)
// and on a small one, readers included, as a run does it; and frames built
// in code far beyond the tables, up to a 100 × 100 grid (10,000 nodes,
// 19,701 members), through the solver alone.
//
//   cmake --build build --target analysis_bench
//   build/bench/analysis/analysis_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true   (one line)
//   /usr/bin/time -v build/bench/analysis/analysis_bench
//       --benchmark_filter='BM_SolveGrid/100'      (its peak memory)

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>

#include "analysis/frame_solve.h"
#include "bench_frames.h"
#include "program/run_stages.h"
#include "support/run_internals.h"
#include "tables/tables.h"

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

// The run's stages: read the tables, solve, write the result tables.
void BM_FrameSolve(benchmark::State& state) {
    Model model;
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    timeSolves(state, model);
    state.counters["NP"] = model.stages.nodeCount();
    state.counters["NE"] = model.stages.memberCount();
    state.counters["NF"] = model.stages.solution() ? model.stages.solution()->nf : 0;
}

// A k × k grid of rigid members built in code: k columns 6 m apart on
// fixed bases, k levels 3.5 m apart (the bases included), a beam between
// every two neighbours on a level above the bases; wind at the left end of
// every floor, gravity at every node above the bases.
FrameInput grid(int k) {
    FrameInput in;
    for (int level = 0; level < k; ++level) {
        for (int c = 0; c < k; ++c) {
            NodeInput& n = in.nodes.emplace_back();
            n.x = 600.0 * c;
            n.y = 350.0 * level;
            if (level == 0) n.support = {1, 1, 1};
            if (level > 0) n.load = {c == 0 ? 12.5 : 0, -30.25, 0};
        }
    }
    for (int level = 1; level < k; ++level) {
        for (int c = 0; c < k; ++c) {
            in.members.push_back(
                {(level - 1) * k + c + 1, level * k + c + 1, EndCondition::RigidRigid, 20500, 218, 32767, "", "", ""});
        }
        for (int c = 0; c + 1 < k; ++c) {
            in.members.push_back(
                {level * k + c + 1, level * k + c + 2, EndCondition::RigidRigid, 20500, 120, 28700, "", "", ""});
        }
    }
    return in;
}

// Every stage on the grid, as one solver's repeated runs: the stability
// test, the factor, the check of every printed cell and the cells' texts.
void BM_SolveGrid(benchmark::State& state) {
    const FrameInput in = grid(static_cast<int>(state.range(0)));
    FrameSolver solver;
    SolveResult r = solver.solve(in);
    if (!r.ok()) {
        state.SkipWithError(("the grid does not solve: " + r.detail).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(solver.solve(in).ok());
    state.counters["nodes"] = static_cast<double>(in.nodes.size());
    state.counters["members"] = static_cast<double>(in.members.size());
    state.counters["NF"] = solver.nf();
    state.counters["factor"] = static_cast<double>(solver.structure().factorEntries());
}

// The same grid with its floors loaded on the beams instead: 10 kN/m down
// on every beam as a member load (its text typed), the nodes keeping the
// wind. Such a frame skips the first look in doubles and goes to the full
// check of its cells (cell_screen.cpp): this is what that costs.
void BM_SolveGridMemberLoads(benchmark::State& state) {
    FrameInput in = grid(static_cast<int>(state.range(0)));
    for (NodeInput& n : in.nodes) n.load[1] = 0;
    for (std::size_t m = 0; m < in.members.size(); ++m) {
        if (in.nodes[static_cast<std::size_t>(in.members[m].ni - 1)].y !=
            in.nodes[static_cast<std::size_t>(in.members[m].nj - 1)].y)
            continue;
        MemberLoadInput& l = in.memberLoads.emplace_back();
        l.member = static_cast<int>(m + 1);
        l.kind = MemberLoadKind::Uniform;
        l.direction = MemberLoadDirection::GlobalY;
        l.value1 = -0.1;
        l.value1Text = "-10";
    }
    FrameSolver solver;
    SolveResult r = solver.solve(in);
    if (!r.ok()) {
        state.SkipWithError(("the grid does not solve: " + r.detail).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(solver.solve(in).ok());
    state.counters["loads"] = static_cast<double>(in.memberLoads.size());
}

// The re-solve in double-double from the typed decimals, with its check of
// every cell, on the grid: what a frame the check in doubles cannot clear
// costs.
void BM_PreciseSolveGrid(benchmark::State& state) {
    const FrameInput in = grid(static_cast<int>(state.range(0)));
    FrameSolver solver;
    if (!solver.solve(in).ok()) {
        state.SkipWithError("the grid does not solve");
        return;
    }
    const TypedFrame typed = solver.typedFrame();
    for (auto _ : state) benchmark::DoNotOptimize(solvePrecisely(typed).outcome);
    state.counters["printed"] = solvePrecisely(typed).outcome == CheckedResults::Outcome::PreciseCells;
}

// The same through solveFrame(): a new solver each time, its ordering and
// the factor's structure worked out afresh.
void BM_SolveFrameGrid(benchmark::State& state) {
    const FrameInput in = grid(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(solveFrame(in).ok());
}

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
BENCHMARK(BM_SolveGrid)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveGridMemberLoads)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveFrameGrid)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreciseSolveGrid)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf
