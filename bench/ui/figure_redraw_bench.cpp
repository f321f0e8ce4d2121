// The figure window on the largest model (bench/models/largest.rix, 100
// nodes and 100 members), offscreen: from a cell stored in the node table to
// the new picture painted in the window. The aim is 50 ms for the load panel
// that follows the typing; the whole sheet after a run is measured beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>
#include <string>

#include "program/program.h"
#include "ui/figure_window.h"
#include "ui/main_window.h"

#ifndef PLANEFRAME_LARGEST_MODEL
#error "PLANEFRAME_LARGEST_MODEL names the model file"
#endif

namespace {

// Answers the open dialog with the largest model and counts the messages.
class ModelDesktop : public pf::Desktop {
public:
    void showMessage(const std::string& text, pf::Icon) override {
        ++messages;
        last = text;
    }
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override {
        return std::string(PLANEFRAME_LARGEST_MODEL);
    }
    pf::TimeOfDay clock() override { return {}; }
    int messages = 0;
    std::string last;
};

// Handles events until the window has redrawn and painted the new picture;
// false when it did not within 10 s.
bool waitForPicture(pf::FigureWindow& figure, int redraws, int paints) {
    QElapsedTimer limit;
    limit.start();
    while (figure.redrawCount() == redraws || figure.drawingView->paintCount() == paints) {
        if (limit.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

void storedCellToPicture(benchmark::State& state, bool afterRun) {
    ModelDesktop desktop;
    auto program = std::make_unique<pf::Program>(desktop);
    pf::MainWindow main(*program);
    main.show();
    main.openAction->trigger();
    main.figureAction->trigger();
    pf::FigureWindow& figure = *main.main_fig();
    QApplication::processEvents();
    if (desktop.messages != 0 || !figure.drawingView->hasDrawing()) {
        state.SkipWithError(("the model did not open: " + desktop.last).c_str());
        return;
    }

    pf::TextGrid& nodes = program->tables.nodeGrid;
    const std::string original = nodes.cell(2, 6);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        if (afterRun) {
            // A new load and a run: the results belong to the model again.
            nodes.writeCell(2, 6, flip ? "11" : original);
            main.runAction->trigger();
        }
        const int redraws = figure.redrawCount();
        const int paints = figure.drawingView->paintCount();
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        if (!afterRun) nodes.writeCell(2, 6, flip ? "11" : original);
        if (!waitForPicture(figure, redraws, paints)) {
            state.SkipWithError("no new picture");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    if (afterRun && !figure.sheet().withResults) state.SkipWithError("the run did not give the whole sheet");
    if (!afterRun && figure.sheet().withResults) state.SkipWithError("the load panel was not drawn");
}

// One stored cell while typing: the load panel of the tables as they stand.
void BM_StoredCellToLoadPanel(benchmark::State& state) { storedCellToPicture(state, false); }
// A run that succeeds: the whole sheet, all panels and the reactions.
void BM_RunToWholeSheet(benchmark::State& state) { storedCellToPicture(state, true); }

// The core's part of that: the tables read as typed and the load panel's
// SVG written, without a window.
void BM_LoadPanelSheet(benchmark::State& state) {
    ModelDesktop desktop;
    auto program = std::make_unique<pf::Program>(desktop);
    if (!program->files.openModel()) {
        state.SkipWithError(("the model did not open: " + desktop.last).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pf::figureSheet(*program, {"largest.rix", "2026-12-13"}));
}

// Qt's part: the load panel's SVG read by Qt's SVG module and painted at
// the window's first size.
void BM_LoadPanelRendering(benchmark::State& state) {
    ModelDesktop desktop;
    auto program = std::make_unique<pf::Program>(desktop);
    if (!program->files.openModel()) {
        state.SkipWithError(("the model did not open: " + desktop.last).c_str());
        return;
    }
    const QByteArray svg = QByteArray::fromStdString(pf::figureSheet(*program, {"largest.rix", "2026-12-13"}).svg);
    QImage image(1150, 660, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QSvgRenderer renderer(svg);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, 1150, 660));
    }
}

BENCHMARK(BM_LoadPanelSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPanelRendering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredCellToLoadPanel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunToWholeSheet)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
