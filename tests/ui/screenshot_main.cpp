// Lays the program out for the picture in docs/: the portal frame typed in
// and run, MAIN with the node, member and results windows beside it. Stays
// up for the given milliseconds (default 5000) so that the screen can be
// grabbed, e.g. under Xvfb with ImageMagick's import.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "support/worked_examples.h"
#include "ui/main_window.h"
#include "ui/member_input_window.h"
#include "ui/node_input_window.h"
#include "ui/results_window.h"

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

    const auto& examples = pf::test::workedExamples();
    for (const auto& ex : examples) {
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

    // Placed before they are shown, so that a window manager puts their
    // frames, title bars included, where asked.
    main.nodeInputWindow().move(560, 10);
    main.nodeTableAction->trigger();
    main.memberInputWindow().move(10, 500);
    main.memberTableAction->trigger();
    main.resultsWindow().move(640, 500);
    main.resultsAction->trigger();
    // The node window's editor on the sway load, as the user left it.
    program->tables.nodeGrid.setRow(2);
    program->tables.nodeGrid.setCol(6);
    main.main_inp()->raise();

    QTimer::singleShot(stayMs, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
