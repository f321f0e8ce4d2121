// The figure window's cost on one model, phase by phase, as the desktop
// pays it after a run: the run's figures gathered, the sheet drawn (labels placed, SVG written), the
// SVG read by Qt's renderer, the first picture at the window's size, a
// repaint from the kept picture, and a sharp picture at 8 times the fit.
// Each phase is timed once in a fresh process; run it a few times.
//
//   build/bench/grids/grid_frame 100 100 /tmp/g100.rix
//   build/bench/ui/figure_sheet /tmp/g100.rix
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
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

double ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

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
    QElapsedTimer t;
    t.start();
    const std::optional<pf::RunFigures> run = pf::currentResults(*program);
    if (!run) {
        std::fputs("figure_sheet: no results to draw\n", stderr);
        return 1;
    }
    const double gathered = ms(t);
    t.restart();
    const pf::FrameDrawing sheet = pf::frameDiagram(run->frame, run->reactions, {});
    const double drawn = ms(t);

    pf::FigureView view(nullptr);
    view.resize(1340, 600);  // the window at 1366 × 768, less its buttons and frame
    view.show();
    QApplication::processEvents();
    t.restart();
    view.setSvg(sheet.svg);
    const double read = ms(t);
    t.restart();
    view.repaint();
    const double first = ms(t);
    t.restart();
    view.repaint();
    const double kept = ms(t);
    // Zoomed: the moved picture at once, then the sharp one.
    view.zoomBy(8, QRectF(view.rect()).center());
    t.restart();
    view.repaint();
    const double moved = ms(t);
    QSvgRenderer& r = view.renderer();
    QImage sharp(view.size(), QImage::Format_ARGB32_Premultiplied);
    t.restart();
    {
        QPainter p(&sharp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(sharp.rect());
        r.render(&p, view.drawingRect());
    }
    const double zoomed = ms(t);
    std::printf("%s: %zu bytes, %zu texts\n", argv[1], sheet.svg.size(), sheet.texts.size());
    std::printf("results gathered %.0f ms, sheet drawn %.0f ms, read %.0f ms, first picture %.0f ms, repaint %.1f ms, "
                "moved picture %.1f ms, sharp at 8x %.0f ms\n",
                gathered, drawn, read, first, kept, moved, zoomed);
    return 0;
}
