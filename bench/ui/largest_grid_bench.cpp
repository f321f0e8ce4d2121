// The desktop program on the largest frame the tables hold, the 100 × 100
// grid frame (10,000 nodes, 19,800 members, tests/support/grid_frames.h),
// with the node, member and results windows shown (offscreen), so that each
// step of every walk moves a view and a cell editor: ファイル > 開く, 計算 >
// 実行 and 名前を付けて保存, each timed as the command the user waits for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <string>

#include "files/model_file.h"
#include "program/program.h"
#include "support/grid_frames.h"
#include "ui/main_window.h"

namespace {

// Stands in for the desktop: every file dialog is answered with path at once, and each message is
// kept in last rather than shown.
class QuietDesktop : public pf::Desktop {
public:
    void showMessage(const std::string& text, pf::Icon) override { last = text; }
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override { return path; }
    pf::TimeOfDay clock() override { return {}; }
    std::string path, last;
};

// Builds the 100 × 100 grid frame's texts, turns them into model file bytes and writes them to a
// fixed name in the temporary directory, so each call overwrites the last call's file; returns
// that path.
std::string writeLargestGrid() {
    pf::test::GridFrame g;
    g.lines = 100;
    g.levels = 100;
    const auto texts = std::make_unique<pf::ModelTexts>();
    pf::test::putGridFrame(pf::test::gridFrameTexts(g), *texts);
    const std::string bytes = pf::modelFileBytes(*texts);
    const std::string path = QDir::tempPath().toStdString() + "/planeframe-largest-grid.rix";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Which command the timed loop repeats.
enum class Step { Open, Run, Save };

// The three tables are shown before the model opens, so that opening it and running it move their
// views and cell editors.
void largestGrid(benchmark::State& state, Step step) {
    QuietDesktop desktop;
    desktop.path = writeLargestGrid();
    auto program = std::make_unique<pf::Program>(desktop);
    pf::MainWindow main(*program);
    main.show();
    main.nodeTableAction->trigger();
    main.memberTableAction->trigger();
    main.resultsAction->trigger();
    QApplication::processEvents();
    // Opened once before timing: Open then times reopening over a loaded model, and Run and Save
    // start from a model already in the tables.
    main.openAction->trigger();
    // Save is timed after one run, as a save after 実行.
    if (step == Step::Save) main.runAction->trigger();
    QApplication::processEvents();
    const std::string saved = desktop.path + ".saved.rix";
    for (auto _ : state) {
        switch (step) {
            case Step::Open: main.openAction->trigger(); break;
            case Step::Run:
                main.runAction->trigger();
                // A run counts as done only when its last message holds this completion text; any
                // other message ends the benchmark with that message as the error.
                if (desktop.last.find("正常終了しました。") == std::string::npos)
                    state.SkipWithError(desktop.last.c_str());
                break;
            case Step::Save: {
                // The dialog's answer is swapped outside the timing, so only the save itself is
                // measured; restoring it keeps the next iteration's setup the same.
                state.PauseTiming();
                const std::string model = desktop.path;
                desktop.path = saved;
                state.ResumeTiming();
                main.saveAsAction->trigger();
                state.PauseTiming();
                desktop.path = model;
                state.ResumeTiming();
                break;
            }
        }
        QApplication::processEvents();  // the repaint the command caused
    }
    // Only the saved copy is removed; the model file stays in the temporary directory.
    std::remove(saved.c_str());
}

void BM_OpenLargestGrid(benchmark::State& s) { largestGrid(s, Step::Open); }
void BM_RunLargestGrid(benchmark::State& s) { largestGrid(s, Step::Run); }
void BM_SaveLargestGrid(benchmark::State& s) { largestGrid(s, Step::Save); }
// Three iterations each, since one command on this frame takes long.
BENCHMARK(BM_OpenLargestGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RunLargestGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLargestGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
