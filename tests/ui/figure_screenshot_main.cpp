// Lays the figure window out for the picture in docs/: the portal frame
// typed in and run, the figure window in front of MAIN with the whole sheet.
// Stays up for the given milliseconds (default 5000) so that the screen can
// be grabbed, e.g. under Xvfb with ImageMagick's import. With "typing" as a
// second argument, a coordinate is then mistyped: the load panel alone, the
// note and the list of what does not read.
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

    for (const auto& ex : pf::test::workedExamples()) {
        if (ex.name == "PortalFrame") pf::test::typeModel(program->tables, ex);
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
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("typing")) {
        program->tables.nodeGrid.writeCell(3, 2, "3..0");
        program->tables.nodeGrid.writeCell(2, 6, "35");
    }

    QTimer::singleShot(stayMs, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
