// 計算 > 実行 on the largest model the tables hold (100 nodes, 100 members),
// through the real windows: both entry windows and the results window
// exist, so every step of every grid walk moves a view's current cell and
// the entry windows' cell editors.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "program/program.h"
#include "ui/main_window.h"
#include "ui/member_input_window.h"
#include "ui/node_input_window.h"
#include "ui/results_window.h"

namespace {

// Counts the messages instead of showing them.
class QuietDesktop : public pf::Desktop {
public:
    void showMessage(const std::string& text, pf::Icon) override {
        ++messages;
        last = text;
    }
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override { return std::nullopt; }
    pf::TimeOfDay clock() override { return {}; }
    int messages = 0;
    std::string last;
};

void put(pf::TextGrid& grid, int row, int col, const std::string& text) {
    grid.setRow(row);
    grid.setCol(col);
    grid.setText(text);
}

// A frame of 5 column lines, 20 levels (the ground and 19 storeys): 100
// nodes, the 95 columns and 5 beams = 100 members. Fixed bases, a sway load
// and a floor load at every storey.
void typeLargestFrame(pf::Tables& t) {
    constexpr int kLines = 5;
    constexpr int kLevels = 20;
    t.flags.GRID_BUSY = 1;  // typed as a command would, without the focus dance
    t.nodeCountText.setText(std::to_string(kLines * kLevels));
    for (int level = 0; level < kLevels; ++level) {
        for (int i = 0; i < kLines; ++i) {
            const int k = level * kLines + i + 1;
            const bool ground = level == 0;
            const std::string fixed = ground ? "1" : "0";
            const std::string cells[8] = {std::to_string(i * 6),
                                          std::to_string(level * 3.5).substr(0, 4),
                                          fixed,
                                          fixed,
                                          fixed,
                                          (!ground && i == 0) ? "10" : "0",
                                          ground ? "0" : "-20",
                                          "0"};
            for (int c = 0; c < 8; ++c) put(t.nodeGrid, k, c + 1, cells[c]);
        }
    }
    int m = 0;
    auto member = [&](int ni, int nj) {
        ++m;
        const std::string cells[7] = {std::to_string(ni), std::to_string(nj), "1", "1", "20500", "200", "30000"};
        for (int c = 0; c < 7; ++c) put(t.memberGrid, m, c + 1, cells[c]);
    };
    for (int i = 0; i < kLines; ++i) {
        for (int level = 0; level + 1 < kLevels; ++level) member(level * kLines + i + 1, (level + 1) * kLines + i + 1);
    }
    for (int i = 0; i + 1 < kLines; ++i) member((kLevels - 1) * kLines + i + 1, (kLevels - 1) * kLines + i + 2);
    member(10 * kLines + 1, 10 * kLines + 2);
    t.memberCountText.setText(std::to_string(m));
    t.flags.GRID_BUSY = 0;
}

// Turns the sway loads round: every displacement and end force of the next
// run differs from the last, so every result cell is written anew (a run
// that repeats the last results writes no cell).
void turnSwayLoadsRound(pf::Tables& t) {
    t.flags.GRID_BUSY = 1;
    for (int k = 1; k <= t.nodeGrid.rowsInUse(); ++k) {
        const std::string& load = t.nodeGrid.cell(k, 6);
        if (load == "10" || load == "-10") put(t.nodeGrid, k, 6, load == "10" ? "-10" : "10");
    }
    t.flags.GRID_BUSY = 0;
}

void runThroughWindows(benchmark::State& state, bool shown, bool paint, bool newResults = false) {
    QuietDesktop desktop;
    auto program = std::make_unique<pf::Program>(desktop);
    pf::MainWindow main(*program);
    main.show();
    main.nodeInputWindow();
    main.memberInputWindow();
    main.resultsWindow();
    if (shown) {
        main.nodeTableAction->trigger();
        main.memberTableAction->trigger();
        main.resultsAction->trigger();
    }
    QApplication::processEvents();
    typeLargestFrame(program->tables);
    QApplication::processEvents();

    for (auto _ : state) {
        if (newResults) turnSwayLoadsRound(program->tables);
        main.runAction->trigger();
        // What the run left for the screen: the repaint of the moved views.
        if (paint) QApplication::processEvents();
    }
    if (desktop.last.find("正常終了しました。") == std::string::npos || desktop.messages != state.iterations()) {
        state.SkipWithError(("the run failed: " + desktop.last).c_str());
    }
}

void BM_RunThroughHiddenWindows(benchmark::State& state) { runThroughWindows(state, false, true); }
// The run alone, and the run with the repaint it causes: the figure a user
// waits for.
void BM_RunThroughShownWindows(benchmark::State& state) { runThroughWindows(state, true, false); }
void BM_RunThroughShownWindowsAndRepaint(benchmark::State& state) { runThroughWindows(state, true, true); }
// Every result cell written anew: the grids measure each new text to keep
// their columns wide enough.
void BM_RunWithNewResultsThroughShownWindows(benchmark::State& state) { runThroughWindows(state, true, false, true); }

BENCHMARK(BM_RunThroughHiddenWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunThroughShownWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunThroughShownWindowsAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWithNewResultsThroughShownWindows)->Unit(benchmark::kMillisecond);

}  // namespace
