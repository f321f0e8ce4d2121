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

#include "analysis/module1.h"
#include "analysis/precise_solve.h"
#include "model/desktop.h"
#include "model/tables.h"
#include "support/module1_internals.h"

namespace pf {
namespace {

class QuietDesktop : public Desktop {
public:
    void showMessage(const std::string& text, Icon) override { last = text; }
    void setBusyPointer(WindowName, bool) override {}
    std::optional<std::string> askFile(DialogOwner, const FileDialogSpec&) override { return std::nullopt; }
    TimeOfDay clock() override { return {}; }
    std::string last;
};

// Columns 6 m apart, levels 3.5 m apart, fixed bases, wind and gravity;
// beams from the roof down until there are `members` members.
void typeFrame(Tables& t, int columns, int levels, int members) {
    int node = 0;
    for (int level = 0; level < levels; ++level) {
        for (int c = 0; c < columns; ++c) {
            ++node;
            const bool base = level == 0;
            const std::string fixed = base ? "1" : "0";
            const std::string cells[8] = {std::to_string(6 * c), std::to_string(3.5 * level), fixed, fixed, fixed,
                                          !base && c == 0 ? "12.5" : "0", base ? "0" : "-30.25", "0"};
            for (int col = 1; col <= 8; ++col) t.nodeGrid.writeCell(node, col, cells[col - 1]);
        }
    }
    t.NP_TEXT.setText(std::to_string(node));
    int beams = members - columns * (levels - 1);
    int member = 0;
    auto add = [&](int i, int j, const char* a, const char* inertia) {
        ++member;
        const std::string cells[7] = {std::to_string(i), std::to_string(j), "1", "1", "20500", a, inertia};
        for (int col = 1; col <= 7; ++col) t.memberGrid.writeCell(member, col, cells[col - 1]);
    };
    for (int level = 1; level < levels; ++level) {
        for (int c = 0; c < columns; ++c) add((level - 1) * columns + c + 1, level * columns + c + 1, "218", "32767");
        const int here = std::min(columns - 1, std::max(0, beams - (columns - 1) * (levels - 1 - level)));
        for (int c = 0; c < here; ++c) add(level * columns + c + 1, level * columns + c + 2, "120", "28700");
    }
    t.NE_TEXT.setText(std::to_string(member));
}

struct Model {
    QuietDesktop desktop;
    Tables tables;
    Module1 m1{tables, desktop};

    bool solve() { return m1.NODE_READ() && m1.MEMB_READ() && m1.FRAME_SOLVE(); }
};

bool prepare(benchmark::State& state, Model& model, bool check) {
    typeFrame(model.tables, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
    Module1Internals::checkResults(model.m1, check);
    if (!model.solve()) {
        state.SkipWithError(("the frame does not solve: " + model.desktop.last).c_str());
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

// The solve in double-double from the typed decimals, with its own check:
// what a frame the check refuses costs on top.
void BM_PreciseSolve(benchmark::State& state) {
    Model model;
    if (!prepare(state, model, true)) return;
    const TypedFrame typed = Module1Internals::solver(model.m1).typedFrame();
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
    const TypedFrame typed = Module1Internals::solver(model.m1).typedFrame();
    for (auto _ : state) benchmark::DoNotOptimize(findMechanism(typed).mechanism);
}

BENCHMARK(BM_FrameSolveChecked)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSolveUnchecked)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreciseSolve)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactMechanism)->Args({10, 10, 100})->Args({2, 5, 12})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf
