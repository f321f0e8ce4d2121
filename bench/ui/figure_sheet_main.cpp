// The figure window's cost on one model, phase by phase, as the desktop
// pays it after a run: the run's figures gathered, the sheet drawn (labels placed, SVG written), the
// SVG read by Qt's renderer, the first picture at the window's size, a
// repaint from the kept picture, and a sharp picture at 8 times the fit.
// Each phase's CPU time, once in a fresh process; run it a few times.
//
// Then the window as the user meets it: 表示 > 図 opened after the run,
// zoomed 8 times in notches, dragged, fitted again, each step left to
// settle (its sharp picture kept). A 10 ms timer ticks throughout; the
// longest gap between its ticks in each step is the longest the window
// stood still, which the drawing and the renderings on worker threads
// should keep near the tick itself.
//
//   build/bench/grids/grid_frame 100 100 /tmp/g100.rix
//   build/bench/ui/figure_sheet /tmp/g100.rix
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "program/figure_source.h"
#include "program/program.h"
#include "ui/figure_window.h"

namespace {

class OpenOnly : public pf::Desktop {
public:
    explicit OpenOnly(std::string path) : path_(std::move(path)) {}
    void showMessage(const std::string& text, pf::Icon) override { last = text; }
    void setBusyPointer(pf::WindowName, bool) override {}
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override { return path_; }
    pf::TimeOfDay clock() override { return {}; }
    std::string last;

private:
    std::string path_;
};

// The process's CPU time so far: on a loaded machine the wall clock
// mostly says how long the process waited for a core.
double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: figure_sheet MODEL.rix\n", stderr);
        return 2;
    }
    OpenOnly desktop(argv[1]);
    auto program = std::make_unique<pf::Program>(desktop);
    if (!program->files.openModel() || !program->run()) {
        std::fprintf(stderr, "figure_sheet: the model did not run: %s\n", desktop.last.c_str());
        return 1;
    }
    double c0 = cpuMs();
    const std::optional<pf::RunFigures> run = pf::currentResults(*program);
    if (!run) {
        std::fputs("figure_sheet: no results to draw\n", stderr);
        return 1;
    }
    const double gathered = cpuMs() - c0;
    c0 = cpuMs();
    const pf::FrameDrawing sheet = pf::frameDiagram(run->frame, run->reactions, {});
    const double drawn = cpuMs() - c0;

    // Each phase on this thread, as it used to run on the window's.
    const std::size_t background = pf::FigureView::backgroundBytes;
    pf::FigureView::backgroundBytes = SIZE_MAX;
    pf::FigureView view(nullptr);
    view.resize(1340, 600);  // the window at 1366 × 768, less its buttons and frame
    view.show();
    QApplication::processEvents();
    c0 = cpuMs();
    view.setSvg(sheet.svg);
    const double read = cpuMs() - c0;
    c0 = cpuMs();
    view.repaint();
    const double first = cpuMs() - c0;
    c0 = cpuMs();
    view.repaint();
    const double kept = cpuMs() - c0;
    // Zoomed: the moved picture at once, then the sharp one.
    view.zoomBy(8, QRectF(view.rect()).center());
    c0 = cpuMs();
    view.repaint();
    const double moved = cpuMs() - c0;
    QSvgRenderer& r = view.renderer();
    QImage sharp(view.size(), QImage::Format_ARGB32_Premultiplied);
    c0 = cpuMs();
    {
        QPainter p(&sharp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(sharp.rect());
        r.render(&p, view.drawingRect());
    }
    const double zoomed = cpuMs() - c0;
    std::printf("%s: %zu bytes, %zu texts\n", argv[1], sheet.svg.size(), sheet.texts.size());
    std::printf("CPU: results gathered %.0f ms, sheet drawn %.0f ms, read %.0f ms, first picture %.0f ms, repaint %.1f ms, "
                "moved picture %.1f ms, sharp at 8x %.0f ms\n",
                gathered, drawn, read, first, kept, moved, zoomed);

    view.hide();
    pf::FigureView::backgroundBytes = background;

    // The window's thread while the user works.
    pf::FigureWindow window(*program, [] { return QString(); });
    window.resize(pf::FigureWindow::openingSize());
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.elapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    probe.start();
    pf::FigureView& shown = *window.drawingView;
    auto step = [&](const char* what, const std::function<void()>& act) {
        QApplication::processEvents();
        lastTick = clock.elapsed();
        longest = 0;
        const qint64 t0 = clock.elapsed();
        act();
        while (window.redrawPending() || !shown.settled()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (clock.elapsed() - t0 > 60000) break;
        }
        std::printf("  %-34s settled after %5lld ms, longest stall %4lld ms\n", what,
                    static_cast<long long>(clock.elapsed() - t0), static_cast<long long>(longest));
    };
    std::printf("window (wall clock, 10 ms probe):\n");
    step("figure window opened after the run", [&] { window.show(); });
    step("zoomed 8x in 6 notches", [&] {
        const QPointF centre = QRectF(shown.rect()).center();
        for (int notch = 0; notch < 6; ++notch) {
            shown.zoomBy(std::pow(8.0, 1.0 / 6), centre);
            QApplication::processEvents();
        }
    });
    step("dragged 300 px in 20 moves", [&] {
        for (int move = 0; move < 20; ++move) {
            shown.panBy({-15, -10});
            QApplication::processEvents();
        }
    });
    step("fitted again", [&] { shown.fitSheet(); });
    // Typing after the run: the load panel follows each stored cell.
    step("5 loads typed 100 ms apart", [&] {
        for (int i = 1; i <= 5; ++i) {
            pf::TextGrid& nodes = program->tables.nodeGrid;
            nodes.setRow(2);
            nodes.setCol(6);
            nodes.setText(std::to_string(10 * i));
            const qint64 t = clock.elapsed();
            while (clock.elapsed() - t < 100) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    });
    // The load panel the typing brought, phase by phase as above.
    const pf::FigureSheetInputs inputs = pf::figureSheetInputs(*program, {});
    c0 = cpuMs();
    const pf::FigureSheet panel = pf::drawFigureSheet(inputs);
    const double panelDrawn = cpuMs() - c0;
    pf::FigureView::backgroundBytes = SIZE_MAX;
    c0 = cpuMs();
    view.setSvg(panel.svg);
    const double panelRead = cpuMs() - c0;
    view.show();
    QApplication::processEvents();
    view.resize(1340, 601);  // the picture kept at show is let go
    c0 = cpuMs();
    view.repaint();
    const double panelFirst = cpuMs() - c0;
    std::printf("load panel: %zu bytes; CPU: drawn %.0f ms, read %.0f ms, first picture %.0f ms\n", panel.svg.size(),
                panelDrawn, panelRead, panelFirst);
    return 0;
}
