// How long the windows go without repainting while the desktop program
// opens, runs, exports and saves the largest grid frame (10,000 nodes,
// 19,800 members) with the node, member and results windows shown: a
// 10 ms timer ticks in the GUI thread throughout, and the longest gap
// between two ticks is the longest the windows stood still. A command
// that never lets the event loop in has one gap as long as itself.
//
//   build/bench/ui/stall_bench            (offscreen)
//   QT_QPA_PLATFORM=xcb DISPLAY=:41 build/bench/ui/stall_bench
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "files/model_file.h"
#include "program/program.h"
#include "support/grid_frames.h"
#include "ui/cell_editor.h"
#include "ui/main_window.h"
#include "ui/node_input_window.h"
#include "ui/qt_desktop.h"
#include "ui/results_window.h"

namespace {

// The Qt desktop with its boxes and file dialogs answered at once: the
// progress boxes are the real ones.
class AnsweringDesktop : public pf::QtDesktop {
public:
    std::optional<std::string> askFile(pf::DialogOwner, const pf::FileDialogSpec&) override { return path; }
    std::string path, last;

protected:
    void runMessageBox(QMessageBox& box) override { last = box.text().toStdString(); }
    int runQuestionBox(QMessageBox&) override { return QMessageBox::Yes; }
};

std::string writeLargestGrid() {
    pf::test::GridFrame g;
    g.lines = 100;
    g.levels = 100;
    const auto texts = std::make_unique<pf::ModelTexts>();
    pf::test::putGridFrame(pf::test::gridFrameTexts(g), *texts);
    const std::string bytes = pf::modelFileBytes(*texts);
    const std::string path = QDir::tempPath().toStdString() + "/planeframe-stall-grid.rix";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// The node table of the same frame with a heavier floor load, as a
// spreadsheet puts it on the clipboard: a row a line, cells by tabs.
QString nodeRowsToPaste() {
    pf::test::GridFrame g;
    g.lines = 100;
    g.levels = 100;
    g.gravity = "-25";
    std::string text;
    for (const auto& row : pf::test::gridFrameTexts(g).nodes) {
        for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + row[c];
        text += "\r\n";
    }
    return QString::fromStdString(text);
}

struct Stall {
    qint64 longestGapMs = 0;
    qint64 commandMs = 0;
    bool progressShown = false;
};

// The command started from the event loop, as a click starts it, with the
// timer ticking; over once the loop has run on 100 ms past its end.
Stall measure(pf::QtDesktop& desktop, const std::function<void()>& command) {
    Stall s;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        s.longestGapMs = std::max(s.longestGapMs, now - lastTick);
        lastTick = now;
        if (desktop.progressDialog() && desktop.progressDialog()->isVisible()) s.progressShown = true;
    });
    QEventLoop loop;
    QTimer::singleShot(50, [&] {
        QElapsedTimer timed;
        timed.start();
        command();
        s.commandMs = timed.elapsed();
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
    });
    lastTick = clock.elapsed();
    ticks.start();
    loop.exec();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnsweringDesktop desktop;
    desktop.path = writeLargestGrid();
    const std::string model = desktop.path;
    auto program = std::make_unique<pf::Program>(desktop);
    pf::MainWindow main(*program);
    desktop.setWindowLookup([&main](pf::WindowName name) { return main.windowNamed(name); });
    main.show();
    main.nodeTableAction->trigger();
    main.memberTableAction->trigger();
    main.resultsAction->trigger();
    QApplication::processEvents();

    const std::string saved = model + ".saved.rix";
    const std::string exported = model + ".csv";
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"open (開く)", [&] { main.openAction->trigger(); }},
        {"open again", [&] { main.openAction->trigger(); }},
        {"paste 10,000 node rows",
         [&] {
             QApplication::clipboard()->setText(nodeRowsToPaste());
             program->tables.nodeGrid.moveTo(1, 1);
             QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
             QApplication::sendEvent(main.main_inp()->cellEditor, &paste);
         }},
        {"run (実行)", [&] { main.runAction->trigger(); }},
        {"run again", [&] { main.runAction->trigger(); }},
        {"export (結果出力)",
         [&] {
             desktop.path = exported;
             main.main_exe()->exportButton->click();
         }},
        {"save as (名前を付けて保存)",
         [&] {
             desktop.path = saved;
             main.saveAsAction->trigger();
         }},
    };
    std::printf("%-28s %10s %14s %9s\n", "command", "time (ms)", "longest gap", "progress");
    for (const Command& c : commands) {
        desktop.path = model;
        const Stall s = measure(desktop, c.run);
        std::printf("%-28s %10lld %11lld ms %9s   %s\n", c.name, static_cast<long long>(s.commandMs),
                    static_cast<long long>(s.longestGapMs), s.progressShown ? "shown" : "-", desktop.last.c_str());
        desktop.last.clear();
    }
    std::remove(saved.c_str());
    std::remove(exported.c_str());
    std::remove(model.c_str());
    return 0;
}
