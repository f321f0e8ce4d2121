#include "ui/desktop_program.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "program/program.h"
#include "ui/main_window.h"
#include "ui/qt_desktop.h"

namespace pf {

namespace {

// Quits once the watched window has painted itself.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

}  // namespace

std::unique_ptr<QTranslator> installQtJapanese() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

int runDesktopProgram(int& argc, char** argv, StartMode mode) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("planeframe"));
    // Captions stay exactly as set ("main", "main_exe"): an empty display
    // name keeps the platform from appending the program's name to them.
    QApplication::setApplicationDisplayName(QStringLiteral(""));
    // Only 終了 or closing MAIN ends the program; hiding the last child
    // window must not.
    QApplication::setQuitOnLastWindowClosed(false);

    // Every caption of the program is Japanese; Qt's own dialogs read the
    // same, whatever locale the system runs in. Without the translations
    // installed they stay in English.
    const std::unique_ptr<QTranslator> japanese = installQtJapanese();

    QtDesktop desktop;
    // Program holds the analysis arrays: far too large for the stack.
    auto program = std::make_unique<Program>(desktop);
    MainWindow main(*program);
    desktop.setWindowLookup([&main](WindowName name) { return main.windowNamed(name); });
    // 終了 leaves the event loop at once; quit() would first offer every
    // window a close, and no further handler is to run.
    QObject::connect(&main, &MainWindow::programEnded, &app, [] { QCoreApplication::exit(0); });

    QuitAfterFirstPaint quitter;
    if (mode == StartMode::QuitWhenShown) main.installEventFilter(&quitter);

    main.show();
    return app.exec();
}

}  // namespace pf
