// Lays the figure window out for the picture in docs/: the portal frame
// typed in and run, the figure window in front of MAIN with the whole sheet.
// Stays up for the given milliseconds (default 5000) so that the screen can
// be grabbed, e.g. under Xvfb with ImageMagick's import. With "typing" as a
// second argument, a coordinate is then mistyped: the load panel alone, the
// note and the list of what does not read. With a model file instead
// (MODEL.rix [ZOOM]), that model is opened and run, the window fills a
// 1366 × 768 screen, and the sheet is zoomed ZOOM times about a point left
// of and above its centre.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"
#include "ui/figure_window.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    // The picture shows the windows where they open the first time, not
    // where they stood when this user last ended the program.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    const int stayMs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;

    pf::test::RecordingDesktop desktop;  // the run's completion message is not in the picture
    auto program = std::make_unique<pf::Program>(desktop);
    pf::MainWindow main(*program);
    main.move(10, 10);
    main.show();

    const QString model = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool fromFile = model.endsWith(QLatin1String(".rix"));
    if (fromFile) {
        desktop.dialogAnswers.push_back(model.toStdString());
        main.openAction->trigger();
    } else {
        for (const auto& ex : pf::test::workedExamples()) {
            if (ex.name == "PortalFrame") pf::test::typeModel(program->tables, ex);
        }
    }
    // "loaded": the beam under 10 kN/m and the left column pushed by 5 kN
    // half way up, for the pictures of the loads on members.
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("loaded")) {
        program->tables.loadCountText.setText("2");
        pf::test::typeRows(program->tables.memberLoadGrid,
                           {{"2", "1", "3", "-10", "", "", ""}, {"1", "2", "2", "5", "", "1.5", ""}});
    }
    main.runAction->trigger();

    // Placed and sized before it is shown, so that a window manager puts
    // its frame where asked.
    pf::FigureWindow& figure = main.figureWindow();
    figure.move(60, 40);
    figure.resize(1180, 800);
    main.figureAction->trigger();
    if (fromFile) {
        figure.move(0, 0);
        figure.resize(1360, 730);
        QApplication::processEvents();
    }
    if (fromFile && argc > 3) {
        pf::FigureView& view = *figure.drawingView;
        const double zoom = QString::fromLocal8Bit(argv[3]).toDouble();
        auto zoomIn = [&view, zoom] {
            const QRectF sheet = view.drawingRect();
            view.zoomBy(zoom, sheet.center() - QPointF(sheet.width() / 5, sheet.height() / 5));
        };
        // A large sheet is still being drawn or read: zoomed once it is shown.
        auto whenRead = [&view, zoomIn] {
            if (view.reading()) {
                QObject::connect(&view, &pf::FigureView::drawingRead, &view, zoomIn);
            } else {
                zoomIn();
            }
        };
        if (figure.redrawPending()) {
            QObject::connect(&figure, &pf::FigureWindow::redrawn, &view, whenRead, Qt::SingleShotConnection);
        } else {
            whenRead();
        }
    }
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("typing")) {
        program->tables.nodeGrid.writeCell(3, 2, "3..0");
        program->tables.nodeGrid.writeCell(2, 6, "35");
    }

    QTimer::singleShot(stayMs, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
